#include "core/housekeeping/downloads.h"

#include <QCryptographicHash>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <memory>

namespace nimbral::housekeeping {

namespace {

constexpr qint64 kListLimit = 1 << 20; // a digest list or a page

struct TransferEnd {
    enum class Kind { Done, NotSecure, NoAnswer, HttpError, TimedOut, TooLarge, NotTaken };
    Kind kind = Kind::Done;
    int status = 0;
    QString detail;
};

// One GET under the rules, its body handed to the sink as it arrives. Only the body of a
// success status reaches the sink, never an error page.
class Transfer final : public QObject {
public:
    using Sink = std::function<bool(const QByteArray&)>;
    using Done = std::function<void(const TransferEnd&)>;

    Transfer(const AppSettings& settings, QUrl url, qint64 limit, Sink sink, Done done,
             QObject* parent)
        : QObject(parent), settings_(settings), url_(std::move(url)), limit_(limit),
          sink_(std::move(sink)), done_(std::move(done)) {
        timer_.setSingleShot(true);
        timer_.setInterval(std::max(1, settings_.webTimeoutMs));
        connect(&timer_, &QTimer::timeout, this, [this] {
            timedOut_ = true;
            if (reply_) reply_->abort();
        });
    }
    ~Transfer() override {
        if (!reply_) return;
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }

    void start() {
        if (!fetchable(url_, settings_)) {
            // Reported from the event loop, as every other end is.
            QTimer::singleShot(0, this, [this] {
                finish({TransferEnd::Kind::NotSecure, 0, url_.toDisplayString()});
            });
            return;
        }
        QNetworkRequest request(url_);
        // Each redirect is looked at here, so none leaves HTTPS.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(std::max(0, settings_.webMaxRedirects));
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
        reply_ = nam_.get(request);
        connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& to) {
            if (fetchable(to, settings_)) {
                timer_.start();
                emit reply_->redirectAllowed();
            } else {
                refused_ = to;
                reply_->abort();
            }
        });
        connect(reply_, &QNetworkReply::readyRead, this, [this] { take(); });
        // Queued: an abort inside a handler above must not end the transfer under it.
        connect(
            reply_, &QNetworkReply::finished, this, [this] { end(); }, Qt::QueuedConnection);
        timer_.start();
    }

private:
    int status() const {
        return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    void take() {
        timer_.start();
        const QByteArray data = reply_->readAll();
        const int code = status();
        if (code < 200 || code >= 300 || stopped()) return;
        received_ += data.size();
        if (limit_ > 0 && received_ > limit_) {
            tooLarge_ = true;
            reply_->abort();
        } else if (!data.isEmpty() && !sink_(data)) {
            notTaken_ = true;
            reply_->abort();
        }
    }
    bool stopped() const { return timedOut_ || tooLarge_ || notTaken_ || !refused_.isEmpty(); }

    void end() {
        if (!reply_) return;
        timer_.stop();
        if (reply_->error() == QNetworkReply::NoError && reply_->bytesAvailable() > 0) take();
        using K = TransferEnd::Kind;
        const int code = status();
        TransferEnd e;
        if (!refused_.isEmpty())
            e = {K::NotSecure, 0, refused_.toDisplayString()};
        else if (timedOut_)
            e = {K::TimedOut, 0, {}};
        else if (tooLarge_)
            e = {K::TooLarge, 0, {}};
        else if (notTaken_)
            e = {K::NotTaken, 0, {}};
        else if (code != 0 && (code < 200 || code >= 300))
            e = {K::HttpError, code,
                 reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()};
        else if (reply_->error() != QNetworkReply::NoError)
            e = {K::NoAnswer, 0, reply_->errorString()};
        reply_->deleteLater();
        reply_ = nullptr;
        finish(e);
    }

    // The callback may delete this object; nothing of it is touched afterwards.
    void finish(const TransferEnd& e) {
        Done done = std::move(done_);
        if (done) done(e);
    }

    const AppSettings settings_;
    const QUrl url_;
    const qint64 limit_;
    Sink sink_;
    Done done_;
    QNetworkAccessManager nam_{this};
    QNetworkReply* reply_ = nullptr;
    QTimer timer_{this};
    QUrl refused_;
    qint64 received_ = 0;
    bool timedOut_ = false;
    bool tooLarge_ = false;
    bool notTaken_ = false;
};

using Outcome = DownloadResult::Outcome;

QString why(const TransferEnd& e, const AppSettings& settings) {
    using K = TransferEnd::Kind;
    switch (e.kind) {
    case K::NotSecure:
        return QStringLiteral("the address %1 is not a secure (https) address").arg(e.detail);
    case K::NoAnswer:
        return QStringLiteral("the server could not be reached (%1). Please check the internet "
                              "connection")
            .arg(e.detail);
    case K::HttpError:
        return QStringLiteral("the server answered %1 %2").arg(e.status).arg(e.detail).trimmed();
    case K::TimedOut:
        return QStringLiteral("the server sent nothing for %1 seconds")
            .arg((settings.webTimeoutMs + 999) / 1000);
    case K::TooLarge:
        return QStringLiteral("the answer is larger than expected");
    case K::NotTaken:
    case K::Done:
        break;
    }
    return QStringLiteral("the file could not be written");
}

Outcome outcomeOf(TransferEnd::Kind k) {
    using K = TransferEnd::Kind;
    switch (k) {
    case K::NotSecure:
        return Outcome::NotSecure;
    case K::HttpError:
        return Outcome::HttpError;
    case K::TimedOut:
        return Outcome::TimedOut;
    case K::TooLarge:
        return Outcome::TooLarge;
    case K::NotTaken:
        return Outcome::NotSaved;
    case K::NoAnswer:
    case K::Done:
        break;
    }
    return Outcome::NoAnswer;
}

const QString kKept = QStringLiteral(" Nothing was opened; an earlier copy, if any, is kept.");

// The digest list, then the file, for one utility.
class UtilityJob final : public QObject {
public:
    UtilityJob(const store::WorkFolder& work, const AppSettings& settings, Utility utility,
               std::function<void(const DownloadResult&)> done, QObject* parent)
        : QObject(parent), work_(work), settings_(settings), utility_(std::move(utility)),
          done_(std::move(done)) {}

    void start() {
        auto sums = std::make_shared<QByteArray>();
        step_ = new Transfer(
            settings_, downloadAddress(settings_, kDigestList), kListLimit,
            [sums](const QByteArray& d) {
                sums->append(d);
                return true;
            },
            [this, sums](const TransferEnd& e) {
                if (e.kind != TransferEnd::Kind::Done) {
                    fail(outcomeOf(e.kind),
                         QStringLiteral("%1 could not be downloaded: the list of check digests "
                                        "(%2) could not be fetched, %3.")
                             .arg(utility_.fileName, kDigestList, why(e, settings_)));
                    return;
                }
                expected_ = publishedDigest(*sums, utility_.fileName);
                if (expected_.isEmpty()) {
                    fail(Outcome::NoDigest,
                         QStringLiteral("%1 was not downloaded: the list of check digests (%2) "
                                        "has no entry for it.")
                             .arg(utility_.fileName, kDigestList));
                    return;
                }
                fetchFile();
            },
            this);
        step_->start();
    }

private:
    void fetchFile() {
        step_->deleteLater();
        const QString folder = work_.downloadDir();
        QDir().mkpath(folder);
        // Written beside the target and renamed over it only once checked.
        file_ = std::make_unique<QSaveFile>(QDir(folder).filePath(utility_.fileName));
        if (!file_->open(QIODevice::WriteOnly)) {
            fail(Outcome::NotSaved, QStringLiteral("%1 could not be saved in %2: %3.")
                                        .arg(utility_.fileName, QDir::toNativeSeparators(folder),
                                             file_->errorString()));
            return;
        }
        step_ = new Transfer(
            settings_, downloadAddress(settings_, utility_.fileName), 0,
            [this](const QByteArray& d) {
                hash_.addData(d);
                return file_->write(d) == d.size();
            },
            [this](const TransferEnd& e) { fileEnded(e); }, this);
        step_->start();
    }

    void fileEnded(const TransferEnd& e) {
        if (e.kind == TransferEnd::Kind::NotTaken) {
            fail(Outcome::NotSaved,
                 QStringLiteral("%1 could not be saved in %2: %3.")
                     .arg(utility_.fileName, QDir::toNativeSeparators(work_.downloadDir()),
                          file_->errorString()));
            return;
        }
        if (e.kind != TransferEnd::Kind::Done) {
            fail(outcomeOf(e.kind), QStringLiteral("%1 could not be downloaded: %2.")
                                        .arg(utility_.fileName, why(e, settings_)));
            return;
        }
        if (hash_.result().toHex() != expected_) {
            fail(Outcome::BadDigest,
                 QStringLiteral("%1 was deleted: its check digest does not match the one "
                                "published in %2, so it is not the file the maker published "
                                "(damaged on the way or changed). Please try again later.")
                     .arg(utility_.fileName, kDigestList));
            return;
        }
        if (!file_->commit()) {
            fail(Outcome::NotSaved,
                 QStringLiteral("%1 could not be saved in %2: %3.")
                     .arg(utility_.fileName, QDir::toNativeSeparators(work_.downloadDir()),
                          file_->errorString()));
            return;
        }
        DownloadResult r{Outcome::Saved, savedMessage(work_), file_->fileName()};
        finish(r);
    }

    void fail(Outcome outcome, const QString& text) {
        // The partial file goes; the earlier copy was never touched.
        if (file_) file_->cancelWriting();
        file_.reset();
        finish({outcome, text + kKept, {}});
    }

    void finish(const DownloadResult& r) {
        auto done = std::move(done_);
        deleteLater();
        if (done) done(r);
    }

    const store::WorkFolder work_;
    const AppSettings settings_;
    const Utility utility_;
    std::function<void(const DownloadResult&)> done_;
    QPointer<Transfer> step_;
    std::unique_ptr<QSaveFile> file_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    QByteArray expected_;
};

} // namespace

bool fetchable(const QUrl& url, const AppSettings& settings) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || (settings.allowPlainHttp && scheme == u"http");
}

QUrl downloadAddress(const AppSettings& settings, const QString& fileName) {
    QUrl base(settings.downloadUrl);
    if (!base.path().endsWith(u'/')) base.setPath(base.path() + u'/');
    QUrl file;
    file.setPath(fileName);
    return base.resolved(file);
}

QByteArray publishedDigest(const QByteArray& sums, const QString& fileName) {
    for (const QByteArray& raw : sums.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.size() < 66 || line.at(64) != ' ') continue;
        const QByteArray hex = line.left(64).toLower();
        if (QByteArray::fromHex(hex).toHex() != hex) continue;
        QByteArray name = line.mid(65);
        if (name.startsWith(' ') || name.startsWith('*')) name = name.mid(1);
        if (QString::fromUtf8(name) == fileName) return hex;
    }
    return {};
}

const QList<Utility>& utilities() {
    static const QList<Utility> list{
        {QStringLiteral("rpu"), QStringLiteral("R P U"), QStringLiteral("e-TDS-TCS_RPU.exe"),
         QStringLiteral("Downloading,Please wait"), UtilityOpens::File},
        {QStringLiteral("pdfconverter27d"), QStringLiteral("PDF Converter - Form 27D"),
         QStringLiteral("TRACES-PDF-CONVERTER27D.zip"), QStringLiteral("Downloading ,Please wait"),
         UtilityOpens::Folder},
        {QStringLiteral("justificationutility"), QStringLiteral("Justification Report Utility"),
         QStringLiteral("TRACES-Justification-Report-Generation-Utility.xls"),
         QStringLiteral("Downloading ,Please wait"), UtilityOpens::File},
    };
    return list;
}

const Utility* findUtility(const QString& screen) {
    for (const Utility& u : utilities())
        if (u.screen == screen) return &u;
    return nullptr;
}

QString savedMessage(const store::WorkFolder& work) {
    return QStringLiteral("File downloaded in folder \"") +
           QDir::toNativeSeparators(work.downloadDir()) + QStringLiteral("\" ");
}

void downloadUtility(const store::WorkFolder& work, const AppSettings& settings,
                     const Utility& utility, QObject* context,
                     std::function<void(const DownloadResult&)> done) {
    auto* job = new UtilityJob(work, settings, utility, std::move(done), context);
    job->start();
}

bool openDownloaded(const Utility& utility, const DownloadResult& result,
                    const store::WorkFolder& work, platform::Opener& opener) {
    if (!result.ok() || result.path.isEmpty()) return false;
    return opener.open(utility.opens == UtilityOpens::File ? result.path : work.downloadDir());
}

void fetchPage(const QUrl& url, const AppSettings& settings, QObject* context,
               std::function<void(std::optional<QByteArray>)> done) {
    auto body = std::make_shared<QByteArray>();
    auto self = std::make_shared<QPointer<Transfer>>();
    auto* t = new Transfer(
        settings, url, kListLimit,
        [body](const QByteArray& d) {
            body->append(d);
            return true;
        },
        [body, self, done = std::move(done)](const TransferEnd& e) {
            if (*self) (*self)->deleteLater();
            if (!done) return;
            if (e.kind == TransferEnd::Kind::Done)
                done(*body);
            else
                done(std::nullopt);
        },
        context);
    *self = t;
    t->start();
}

} // namespace nimbral::housekeeping
