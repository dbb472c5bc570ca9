#pragma once
#include "RowBuilder.h"

// Row forms the MV-4410 and MV-6620 tables share: writes are single precision
// unless a row says otherwise; text boxes take 8 characters.
namespace rows::child
{

inline Row Chk(const char *Control, const char *Caption, const char *Property, int Id, ShowRule Show = NonZero())
{
    return Check(Control, Caption, Property, Id, std::move(Show)).As(ValueType::Single);
}
// Lists are shown by the panel (rounded position, unchanged when outside).
inline Row Lst(const char *Control, const char *Caption, const char *Property, int Id,
               std::vector<std::string> Entries)
{
    Row r = List(Control, Caption, Property, Id, std::move(Entries)).As(ValueType::Single);
    r.Show = {};
    return r;
}
inline Row Box(const char *Control, const char *Caption, const char *Property, int Id, ShowRule Show)
{
    return Text(Control, Caption, Property, Id, std::move(Show)).As(ValueType::Single).Max(8);
}
inline Row Box(const char *Control, const char *Caption, const char *Property, int Id, const char *Pattern)
{
    return Box(Control, Caption, Property, Id, Pat(Pattern));
}
inline Row Reading(const char *Control, const char *Caption, const char *Property, int Id, ShowRule Show,
                   const char *Initial = "- - -")
{
    return Label(Control, Caption, Property, Id, std::move(Show)).Init(Initial);
}
inline Row Reading(const char *Control, const char *Caption, const char *Property, int Id, const char *Pattern)
{
    return Reading(Control, Caption, Property, Id, Pat(Pattern));
}

} // namespace rows::child
