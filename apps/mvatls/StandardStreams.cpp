// The only platform calls of mvatls: raw reads of standard input, binary standard output.
#include "StandardStreams.h"

#include <cstdio>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

namespace
{

// Blocks until some bytes arrive; 0 at the end of input or on an error.
qint64 ReadSome(char *buffer, qint64 size)
{
#ifdef _WIN32
    DWORD got = 0;
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, static_cast<DWORD>(size), &got, nullptr))
        return 0;
    return got;
#else
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, static_cast<size_t>(size));
        if (got >= 0)
            return got;
        if (errno != EINTR)
            return 0;
    }
#endif
}

} // namespace

void StandardStreams::Start()
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::thread([this] {
        char buffer[65536];
        for (;;) {
            const qint64 got = ReadSome(buffer, sizeof buffer);
            if (got <= 0)
                break;
            emit Received(QByteArray(buffer, got));
        }
        emit Ended();
    }).detach();
}

void StandardStreams::Write(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}
