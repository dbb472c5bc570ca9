#pragma once
#include <string_view>

// A reply by which the instrument refuses a request: at least five characters
// beginning with "Err=".
inline bool IsRefusal(std::string_view Reply)
{
    return Reply.size() >= 5 && Reply.substr(0, 4) == "Err=";
}
