// request.txt as the TRACES tool may leave it, in any state.
#include "core/traces/tool.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const nimbral::traces::RequestFile file = nimbral::traces::parseRequests(bytes);
    for (const auto& r : file.rows)
        if (r.requestno.isEmpty()) __builtin_trap(); // a row without its number is refused
    for (const auto& p : file.problems)
        if (p.line < 1) __builtin_trap();
    return 0;
}
