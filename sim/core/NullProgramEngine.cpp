/*
 * Answers program commands without running any program. It keeps only a run state per VTP in slots
 * 1 to 4: 0 is stopped, 1 is started from RAM, and 2 is reached from 1 by H or T and left back to
 * 1 by R. Query requests beginning with '?' are answered field by field, and only the "?VnN03"
 * form reports a state. Requests that are not understood give no answer, so the caller can try
 * another handler.
 */
#include "NullProgramEngine.h"

#include "MiscStuff.h"

namespace mvsim {

std::optional<std::string> NullProgramEngine::Query(const std::string &q) const
{
    // A query needs at least four characters: '?', V or G, then N (number) or S (text), then more.
    // Anything else is rejected.
    if (q.size() < 4 || q[0] != '?' || (q[1] != 'V' && q[1] != 'G') || (q[2] != 'N' && q[2] != 'S'))
        return std::nullopt;
    const bool text = q[2] == 'S';
    // Only the six-character "?VnN03" form with n from 1 to 4 reports state; for example "?V2N03"
    // answers with the state of VTP 2.
    if (q[1] == 'V' && !text && q.size() == 6 && q.compare(4, 2, "03") == 0 && q[3] >= '1' && q[3] <= '4')
        return std::to_string(states_[q[3] - '0']);
    return text ? std::string("\"\"") : std::string("0");
}

std::optional<std::string> NullProgramEngine::Handle(const std::string &request)
{
    if (!request.empty() && request[0] == '?') {
        std::string answer;
        // Each ':'-separated field is answered in turn and the answers are joined with ':'. A
        // single malformed field rejects the whole request.
        for (const std::string &piece : ParseFields(request, ':', 1000)) {
            const auto value = Query(piece);
            if (!value)
                return std::nullopt;
            answer += (answer.empty() ? "" : ":") + *value;
        }
        return answer;
    }
    if (request.size() < 2 || request[0] != 'P')
        return std::nullopt;
    const char op = request[1];
    // The VTP is the digit after the operation letter; a missing or non-digit character gives a
    // value outside 1 to 4, which the cases below ignore.
    const int vtp = request.size() > 2 ? request[2] - '0' : -1;
    switch (op) {
    case 'C':
    case 'L':
        return std::string();
    case 'X':
        // X0 stops every VTP; X1 to X4 stops one.
        if (vtp == 0)
            states_.fill(0);
        else if (vtp >= 1 && vtp <= 4)
            states_[vtp] = 0;
        return std::string();
    case 'S': // PSnM runs the RAM program; PSnF.. a flash program, which ends at once here
        if (vtp >= 1 && vtp <= 4)
            states_[vtp] = request.size() > 3 && request[3] == 'M' ? 1 : 0;
        return std::string();
    case 'H':
    case 'T':
        if (vtp >= 1 && vtp <= 4 && states_[vtp] == 1)
            states_[vtp] = 2;
        return std::string();
    case 'R':
        if (vtp >= 1 && vtp <= 4 && states_[vtp] == 2)
            states_[vtp] = 1;
        return std::string();
    default:
        return std::nullopt;
    }
}

} // namespace mvsim
