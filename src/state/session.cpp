#include "state/session.h"

#include "core/app_config.h"
#include "core/user_id.h"
#include "state/app_state.h"
#include "state/coin_static_info_notifier.h"
#include "state/offline_notifier.h"
#include "state/startup.h"
#include "store/image_cache.h"
#include "store/local_store.h"

#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
QString noConnectionMessage()
{
    return u"No Internet connection detected.\nPlease check your internet connection settings and try again."_s;
}
QString contactSupport()
{
    return u"Please contact "_s + AppConfig::supportEmail() + u" for assistance."_s;
}
// A store that never answers ends at the sign-in's deadline, and the code's number alone does not
// tell the user so.
QString noAnswerLine(int code)
{
    return code == GrpcCode::DeadlineExceeded ? u"\nThe server did not answer in time."_s : QString();
}
} // namespace

Session::Session(AppState *app) : QObject(app), m_app(app)
{ }

QString Session::statusText() const
{
    switch (m_status) {
    case Authenticating:
        return u"Authenticating..."_s;
    case LoadingCatalogue:
        return u"Loading Coin Data..."_s;
    default:
        return {};
    }
}

void Session::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
    if (status == SignedIn)
        emit signedIn();
}

void Session::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

void Session::setUserId(const QString &userId)
{
    if (userId == m_userId)
        return;
    m_userId = userId;
    emit userIdChanged();
}

void Session::readStoredUserId()
{
    PersistentSettings *settings = m_app->settings();
    const QString key = QString::fromLatin1(PersistentSettings::kEmail);
    if (m_userId.isEmpty() && settings->isOpen() && settings->contains(key))
        setUserId(settings->getPersistentCm(key));
}

void Session::startSplashGate()
{
    if (m_splashGateStarted)
        return;
    m_splashGateStarted = true;
    QTimer::singleShot(m_splashGateMillis, this, [this] { setSplashShowing(false); });
}

void Session::setSplashShowing(bool showing)
{
    if (showing == m_splashShowing)
        return;
    m_splashShowing = showing;
    emit splashShowingChanged();
}

QString Session::loginMessage(const StoreError &error)
{
    switch (error.code) {
    case GrpcCode::NotFound:
        return u"This User ID has not been registered.\n"_s + contactSupport();
    case GrpcCode::Unavailable:
        return noConnectionMessage();
    case GrpcCode::NoStatus:
        // Refused before anything was asked of the store, e.g. a User ID that cannot name a
        // document ("a/b", "..").
        return u"This User ID cannot be used: "_s + error.message + u"\nPlease check the User ID, or contact "_s
            + AppConfig::supportEmail() + u" for assistance."_s;
    default:
        return u"Unknown error (%1).\n"_s.arg(error.code) + contactSupport() + noAnswerLine(error.code);
    }
}

QString Session::loadCoinsMessage(const StoreError &error)
{
    if (error.code == GrpcCode::Unavailable)
        return noConnectionMessage();
    if (error.code == GrpcCode::NoStatus)
        return u"The coin catalogue could not be read: "_s + error.message + u"\n"_s + contactSupport();
    return u"Unknown error (%1) loading coins.\n"_s.arg(error.code) + contactSupport() + noAnswerLine(error.code);
}

QString Session::emptyCatalogueMessage()
{
    return u"The coin catalogue holds no dates that can be shown.\n"_s + contactSupport();
}

bool Session::pressLogin(const QString &typed)
{
    const QString userId = UserId::normalized(typed);
    if (userId.isEmpty() || m_busy)
        return false;
    setUserId(userId);
    signin();
    return true;
}

void Session::signin(std::function<void(bool)> done)
{
    m_busy = true;
    setError({});
    m_app->offlineProvider()->signInStarted();
    authenticate([this, done](bool registered) {
        if (!registered) {
            m_busy = false;
            if (done)
                done(false);
            return;
        }
        loadCatalogue([this, done](bool loaded) {
            if (loaded) {
                m_app->offlineProvider()->signedIn(m_userId);
                setStatus(SignedIn);
            }
            m_busy = false;
            if (done)
                done(loaded);
        });
    });
}

bool Session::workOffline()
{
    const QString userId = m_userId;
    if (m_busy || !m_app->offlineProvider()->canWorkOffline() || !m_app->offlineProvider()->goOffline(userId))
        return false;
    m_busy = true;
    setError({});
    m_app->settings()->writeDirect(QString::fromLatin1(PersistentSettings::kEmail), userId);
    loadCatalogue([this](bool loaded) {
        if (loaded)
            setStatus(SignedIn);
        m_busy = false;
    });
    return true;
}

bool Session::openDemo()
{
    if (m_busy || !m_demoOffered)
        return false;
    QString error;
    if (!Startup::openDemoStore(*m_app, &error)) {
        fail(u"The demo catalogue could not be opened: "_s + error);
        return false;
    }
    setDemoOffered(false);
    return pressLogin(u"demo"_s);
}

void Session::setDemoOffered(bool offered)
{
    if (offered == m_demoOffered)
        return;
    m_demoOffered = offered;
    emit demoOfferedChanged();
}

void Session::authenticate(std::function<void(bool)> done)
{
    const QString userId = m_userId;
    // The attempt owns its requests and its deadline: whichever ends it first deletes it, and the
    // other's late answer goes nowhere.
    if (m_attempt)
        m_attempt->deleteLater();
    m_attempt = new QObject(this);
    QPointer<QObject> attempt = m_attempt;
    const auto finish = [this, attempt, done](std::optional<StoreError> failure) {
        if (!attempt || attempt != m_attempt)
            return;
        m_attempt = nullptr;
        attempt->deleteLater();
        if (failure)
            fail(loginMessage(*failure), failure);
        done(!failure);
    };
    auto *deadline = new QTimer(m_attempt);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, m_attempt, [finish, ms = m_signInDeadlineMs] {
        finish(StoreError{GrpcCode::DeadlineExceeded, u"The document store did not answer within %1 ms."_s.arg(ms)});
    });
    deadline->start(m_signInDeadlineMs);

    // The user is looked up first and only a registered user's try is counted; the stored count
    // is read beside the lookup, so counting costs one write after it, not a read and a write.
    struct Answers
    {
        std::optional<StoreReply<Document>> user;
        std::optional<StoreReply<Document>> count;
    };
    auto answers = std::make_shared<Answers>();
    const auto settle = [this, userId, attempt, answers, finish] {
        if (answers->user && !answers->user->ok())
            return finish(answers->user->error);
        if (!answers->user || !answers->count)
            return;
        countTry(userId, *answers->count, attempt.data(), [this, userId, finish](std::optional<StoreError> failure) {
            if (!failure)
                m_app->settings()->writeDirect(QString::fromLatin1(PersistentSettings::kEmail), userId);
            finish(failure);
        });
    };
    m_app->store()->getDocument(u"users"_s, userId, attempt, [answers, settle](const StoreReply<Document> &reply) {
        answers->user = reply;
        settle();
    });
    m_app->store()->getDocument(u"login"_s, userId, attempt, [answers, settle](const StoreReply<Document> &reply) {
        answers->count = reply;
        settle();
    });
    // Told once the requests are on their way: what the page redraws for it need not hold them
    // up, and no answer can come before this turn of the event loop ends.
    setStatus(Authenticating);
}

void Session::countLogin(const QString &userId, std::function<void(std::optional<StoreError>)> done)
{
    m_app->store()->getDocument(u"login"_s, userId, this,
                                [this, userId, done = std::move(done)](const StoreReply<Document> &stored) {
                                    countTry(userId, stored, this, done);
                                });
}

void Session::countTry(const QString &userId, const StoreReply<Document> &stored, QObject *context,
                       std::function<void(std::optional<StoreError>)> done)
{
    // A whole number is raised by one atomic increment on the server: no count lost to another
    // machine signing in at the same moment. The server also turns a missing field or one that
    // is no number into 1, and stops at the 64-bit limit instead of wrapping; a stored count that
    // could not be read is left to it too. Only a real with a fraction (or no value at all, such
    // as NaN) would stay one, so it is written over with 1.
    const QVariant tries = stored.ok() ? stored.value->fields.value(u"tries"_s) : QVariant();
    const bool fractional = tries.metaType().id() == QMetaType::Double
        && !(std::isfinite(tries.toDouble()) && std::floor(tries.toDouble()) == tries.toDouble());
    const DocumentWrite write = fractional
        ? DocumentWrite{u"login"_s, userId, {{FieldPath{u"tries"_s}, QVariant::fromValue<qint64>(1)}}, {}}
        : DocumentWrite{u"login"_s, userId, {}, {{FieldPath{u"tries"_s}, 1}}};
    m_app->store()->commit(write, context, [done = std::move(done)](const StoreReply<WriteDone> &written) {
        done(written.ok() ? std::nullopt : std::optional<StoreError>(written.error));
    });
}

void Session::loadCatalogue(std::function<void(bool)> done)
{
    DocumentStore *store = m_app->store();
    // The general settings and the catalogue are asked for side by side, and taken in that order:
    // the catalogue waits for the settings, and a failure of the settings ends the load, whatever
    // the catalogue answers later.
    struct Load
    {
        bool settingsTaken = false;
        bool ended = false;
        std::optional<StoreReply<DocumentList>> coins;
    };
    auto load = std::make_shared<Load>();
    CoinStaticInfoNotifier *catalogue = m_app->coinStaticInfoProvider();
    const auto end = [load, done](bool loaded) {
        load->ended = true;
        done(loaded);
    };
    const auto takeCoins = [this, load, catalogue, end] {
        if (load->ended || !load->settingsTaken || !load->coins)
            return;
        const StoreReply<DocumentList> &coins = *load->coins;
        if (!coins.ok()) {
            fail(loadCoinsMessage(coins.error), coins.error);
            return end(false);
        }
        if (!catalogue->setCoinData(*coins.value)) {
            fail(emptyCatalogueMessage());
            return end(false);
        }
        end(true);
    };
    const auto takeSettings = [this, load, catalogue, end, takeCoins](const StoreReply<Document> &settings) {
        if (load->ended)
            return;
        if (!settings.ok()) {
            fail(loadCoinsMessage(settings.error), settings.error);
            return end(false);
        }
        catalogue->setGeneralSettings(*settings.value);
        m_app->settings()->setPersistentCm(QString::fromLatin1(PersistentSettings::kSplashFile),
                                           catalogue->splashFile());
        // The first photographs are asked for as the main page appears; their host's connection
        // is opened while the catalogue downloads.
        if (ImageCache *photos = m_app->imageCache(); photos && !m_app->offlineProvider()->offline())
            photos->preconnect(QUrl(catalogue->urlBase()));
        load->settingsTaken = true;
        takeCoins();
    };
    store->getDocument(u"general"_s, u"settings"_s, this, takeSettings);
    store->getCollection(u"coins"_s, this, [load, takeCoins](const StoreReply<DocumentList> &coins) {
        load->coins = coins;
        takeCoins();
    });
    setStatus(LoadingCatalogue);
    // The user is known by now: their collection is read beside the catalogue.
    m_app->userCollectionProvider()->setUser(m_userId);
}

QString Session::demoUnknownUserMessage(const QStringList &userIds)
{
    return u"This User ID is not in the demo catalogue.\nThe demo's User IDs are: "_s + userIds.join(u", "_s) + u"."_s;
}

void Session::fail(const QString &message, const std::optional<StoreError> &cause)
{
    if (cause)
        m_app->offlineProvider()->signInFailed(m_userId, *cause);
    const bool local = qobject_cast<LocalStore *>(m_app->store()) != nullptr;
    setDemoOffered(!local && cause
                   && (cause->code == GrpcCode::Unavailable || cause->code == GrpcCode::DeadlineExceeded));
    // The demo catalogue has no support to write to: a User ID it does not know is told the
    // demo's own, once they are read. The form stays on the attempt until then.
    const bool unknownUser = m_status == Authenticating;
    if (cause && cause->code == GrpcCode::NotFound && local && unknownUser) {
        m_app->store()->getCollection(u"users"_s, this, [this, message](const StoreReply<DocumentList> &users) {
            QStringList ids;
            if (users.ok()) {
                for (const Document &user : *users.value)
                    ids << user.id;
            }
            setStatus(SignedOut);
            setError(ids.isEmpty() ? message : demoUnknownUserMessage(ids));
        });
        return;
    }
    setStatus(SignedOut);
    setError(message);
}
