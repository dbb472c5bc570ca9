#pragma once
#include <string>
#include <string_view>

// Texts that travel inside one packet of the link. The instrument ends a
// packet at the delimiter and reads a text value up to its closing quotation
// mark, so either inside a text would split one request into two and the
// second answer would reach the next requester.
namespace PacketText
{
inline constexpr char Delimiter = '\r';

// Why Text cannot go inside one packet (it holds the delimiter), or empty.
std::string DelimiterFault(std::string_view Text);
// Why Text cannot go between quotation marks as a text value (the delimiter,
// or an unbalanced quotation mark), or empty.
std::string TextValueFault(std::string_view Text);
} // namespace PacketText
