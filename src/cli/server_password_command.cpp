#include "cli/server_password_command.h"

#include "core/company/credentials.h"
#include "core/company/server_credentials.h"
#include "core/platform/host.h"
#include "core/store/backend.h"

namespace nimbral::cli {

int serverPasswordCommand(const store::WorkFolder& work, QTextStream& in, QTextStream& out,
                          QTextStream& err) {
    try {
        const store::StoreBackend backend = store::storeBackend(work);
        if (!backend.onServer()) {
            err << "The working folder keeps its data in its own files; its nimbral.ini names no "
                   "server\n";
            return 1;
        }
        out << "Password for the server (an empty line forgets it): " << Qt::flush;
        const QString password = in.readLine();
        platform::FileKeyStore keys;
        company::ServerPasswords passwords(keys);
        passwords.save(backend.connection, password);
        out << (password.isEmpty() ? "Forgotten\n" : "Kept, sealed, for this user\n");
        return 0;
    } catch (const store::StoreError& e) {
        err << e.message() << '\n';
    } catch (const company::CredentialError& e) {
        err << e.message() << '\n';
    }
    return 1;
}

} // namespace nimbral::cli
