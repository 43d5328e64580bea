// The e-return self-check over any bytes, as it reads a file the user may have edited.
#include "core/returns/ereturn.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QList<nimbral::returns::FileProblem> problems = nimbral::returns::checkEReturn(buffer);
    for (const auto& p : problems)
        if (p.line < 1 || p.field < 0 || p.text.isEmpty()) __builtin_trap();
    return 0;
}
