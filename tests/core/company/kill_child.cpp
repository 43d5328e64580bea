// Creates company ABC12 afresh in the working folder named on the command line, for the
// test that kills it part-way. Prints "go" once the register is open, "done" at the end.
#include "core/company/company_register.h"
#include "core/platform/fakes.h"
#include "core/store/global_db.h"

#include <cstdio>

using namespace nimbral;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    try {
        const store::WorkFolder work(QString::fromLocal8Bit(argv[1]));
        auto db = store::openGlobalDatabase(work);
        store::Tables global(*db);
        platform::MemoryKeyStore keys;
        company::Credentials credentials(keys);
        company::CompanyRegister reg(global, work, credentials);
        company::CompanyDetails d;
        d.ccode = QStringLiteral("ABC12");
        d.cname = QStringLiteral("ACME TRADERS");
        d.userid = QStringLiteral("ACMECPC");
        d.password = QStringLiteral("Cpc#Secret1");
        std::fputs("go\n", stdout);
        std::fflush(stdout);
        reg.createCompany(d, QStringLiteral("2026-27"), company::NewStart::Afresh);
        std::fputs("done\n", stdout);
        std::fflush(stdout);
    } catch (const store::StoreError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
