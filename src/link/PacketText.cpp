/*
 * Checks whether a text may travel inside one packet; TextValueFault runs the delimiter check
 * first, so that message wins when a text has both faults.
 */
#include "PacketText.h"

#include <algorithm>

namespace PacketText
{

std::string DelimiterFault(std::string_view Text)
{
    if (Text.find(Delimiter) == std::string_view::npos)
        return {};
    return "The text holds a carriage return, which ends a packet on the link.  Nothing was sent.";
}

std::string TextValueFault(std::string_view Text)
{
    if (std::string fault = DelimiterFault(Text); !fault.empty())
        return fault;
    // Any odd count fails, such as the single quote in 5"x.
    if (std::count(Text.begin(), Text.end(), '"') % 2 != 0)
        return "The text holds an unbalanced quotation mark, which would end the value early.  Nothing was "
               "sent.";
    return {};
}

} // namespace PacketText
