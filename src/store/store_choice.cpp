/*
 * Turns a text value into a choice of backend and builds the store for it. The cloud store is
 * handed out as constructed, while the local one must first open its file and be seeded.
 */
#include "store/store_choice.h"

#include "store/firestore_store.h"
#include "store/local_store.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

bool StoreChoice::parse(const QString &value, StoreChoice *choice)
{
    if (value == u"firestore"_s) {
        *choice = {Backend::Firestore, {}};
        return true;
    }
    // "local=/tmp/a.db" gives "/tmp/a.db"; "local" has only five characters, so mid(6) leaves the
    // path empty, as "local=" does.
    if (value == u"local"_s || value.startsWith(u"local="_s)) {
        *choice = {Backend::Local, value.mid(6)};
        return true;
    }
    return false;
}

std::unique_ptr<DocumentStore> openStore(const StoreChoice &choice, QString *error)
{
    if (choice.backend == StoreChoice::Backend::Firestore)
        return std::make_unique<FirestoreStore>();

    QString path = choice.localPath;
    if (path.isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(dir);
        path = dir + u"/demo-store.sqlite"_s;
    }
    auto store = std::make_unique<LocalStore>();
    if (!store->open(path) || !store->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath))) {
        // The text is copied out first, since the store is destroyed on return.
        if (error)
            *error = store->errorString();
        return nullptr;
    }
    return store;
}
