#include "state/collection_state.h"

#include "core/collection_score.h"
#include "core/grade_map.h"
#include "state/holders.h"
#include "store/document_store.h"

using namespace Qt::StringLiterals;

namespace {
const QString kCollections = u"collections"_s;
}

UserCollectionNotifier::UserCollectionNotifier(StoreGetter store, StringHolder *userIDProvider,
                                               CatalogueRef catalogue, QObject *parent)
    : QObject(parent),
      m_store(std::move(store)),
      m_userIDProvider(userIDProvider),
      m_catalogue(std::move(catalogue)),
      m_collection(m_catalogue, QString())
{
    if (userIDProvider)
        connect(userIDProvider, &StringHolder::valueChanged, this, &UserCollectionNotifier::rebuild);
    rebuild();
}

void UserCollectionNotifier::reload() { rebuild(); }

void UserCollectionNotifier::rebuild()
{
    delete m_readContext;
    m_readContext = nullptr;
    ++m_generation;

    const QString userID = m_userIDProvider ? m_userIDProvider->value() : QString();
    m_loading = !userID.isEmpty();
    m_loadFailed = false;
    replace(UserCollection(m_catalogue, QString()));
    if (userID.isEmpty())
        return;

    DocumentStore *store = m_store ? m_store() : nullptr;
    if (!store) {
        m_loading = false;
        m_loadFailed = true;
        replace(UserCollection::_setCollection(userID, m_catalogue, nullptr));
        return;
    }
    m_readContext = new QObject(this);
    const quint64 generation = ++m_generation;
    store->getDocument(kCollections, userID, m_readContext, [this, generation, userID](const StoreReply<Document> &reply) {
        // The store drops answers for a deleted context; the generation also guards a store that
        // does not (a new context may well reuse the old one's address).
        if (generation != m_generation)
            return;
        m_readContext->deleteLater();
        m_readContext = nullptr;
        m_loading = false;
        if (reply.ok()) {
            auto loaded = UserCollection::fromDocumentFields(m_catalogue, userID, reply.value->fields);
            m_loadFailed = !loaded;
            replace(loaded ? std::move(*loaded) : UserCollection::_setCollection(userID, m_catalogue, nullptr));
        } else {
            // No document yet is an ordinary new collector; anything else leaves the stored grades
            // unknown.
            m_loadFailed = reply.error.code != GrpcCode::NotFound;
            replace(UserCollection::_setCollection(userID, m_catalogue, nullptr));
        }
    });
}

void UserCollectionNotifier::replace(UserCollection next)
{
    m_collection = std::move(next);
    emit changed();
}

void UserCollectionNotifier::addGrade(int year, const QString &variety, int grade)
{
    UserCollection next = UserCollection::copy(m_collection);
    next.addGrade(year, variety, grade);
    replace(std::move(next));
    writeYear(year);
}

void UserCollectionNotifier::removeGrade(int year, const QString &variety)
{
    UserCollection next = UserCollection::copy(m_collection);
    next.removeGrade(year, variety);
    replace(std::move(next));
    writeYear(year);
}

void UserCollectionNotifier::writeYear(int year)
{
    const VarietyGrades *grades = m_collection.gradesMap(year);
    if (!grades || m_collection.userID.isEmpty() || m_loadFailed)
        return;
    const QString key = m_collection.userID + u'/' + UserCollection::fieldName(year);
    YearWrites &writes = m_writes[key];
    const QVariantMap update = UserCollection::yearUpdate(year, *grades);
    if (writes.inFlight) {
        writes.waiting = update;
        return;
    }
    sendWrite(m_collection.userID, year, update);
}

void UserCollectionNotifier::sendWrite(const QString &userID, int year, const QVariantMap &update)
{
    DocumentStore *store = m_store ? m_store() : nullptr;
    if (!store)
        return;
    const QString key = userID + u'/' + UserCollection::fieldName(year);
    m_writes[key].inFlight = true;
    // A failed write is not retried and not reported: the change stays in memory.
    store->updateFields(kCollections, userID, update, this, [this, key, userID, year](const StoreReply<WriteDone> &) {
        YearWrites &writes = m_writes[key];
        writes.inFlight = false;
        if (!writes.waiting) {
            m_writes.remove(key);
            return;
        }
        const QVariantMap next = *writes.waiting;
        writes.waiting.reset();
        sendWrite(userID, year, next);
    });
}

int UserCollectionNotifier::totalGrades() const
{
    int total = 0;
    for (int year : m_collection.years())
        total += m_collection.gradesMap(year)->size();
    return total;
}

int UserCollectionNotifier::gradeScaleLength() const { return GradeMap::length; }

QStringList UserCollectionNotifier::scoreLabels() const
{
    QStringList labels;
    for (const CollectionScore *method : collectionScoreMethodList())
        labels << method->label();
    return labels;
}

bool UserCollectionNotifier::hasGrade(int year, const QString &variety) const
{
    return m_collection.getGrade(year, variety).has_value();
}

int UserCollectionNotifier::getGrade(int year, const QString &variety) const
{
    return int(m_collection.getGrade(year, variety).value_or(0));
}

QString UserCollectionNotifier::gradeLabel(int year, const QString &variety) const
{
    const std::optional<qint64> grade = m_collection.getGrade(year, variety);
    return grade ? GradeMap::gradeToString(*grade) : QString(u""_s);
}

QStringList UserCollectionNotifier::gradedVarieties(int year) const
{
    const VarietyGrades *grades = m_collection.gradesMap(year);
    return grades ? grades->keys() : QStringList();
}

int UserCollectionNotifier::gradeCount(int year) const
{
    const VarietyGrades *grades = m_collection.gradesMap(year);
    return grades ? grades->size() : 0;
}

int UserCollectionNotifier::indexToGrade(int index) const
{
    return index >= 0 && index < GradeMap::length ? GradeMap::indexToGrade(index) : 0;
}

int UserCollectionNotifier::gradeToIndex(int grade) const { return GradeMap::gradeToIndex(grade); }

QString UserCollectionNotifier::gradeToString(int grade) const { return GradeMap::gradeToString(grade); }

QVariantMap UserCollectionNotifier::summary(int methodIndex) const
{
    const QList<CollectionScore *> &methods = collectionScoreMethodList();
    if (methodIndex < 0 || methodIndex >= methods.size())
        return {};
    CollectionScore &m = *methods.at(methodIndex);
    const std::optional<qint64> maxGrades = m_collection.maxGrades(m);
    const std::optional<double> gradePercent = m_collection.gradePercent(m);
    const std::optional<double> score = m_collection.score(m);
    return {
        {u"label"_s, m.label()},
        {u"ok"_s, maxGrades.has_value() && score.has_value()},
        {u"totalVarieties"_s, m_collection.totalVarieties(m)},
        {u"varietiesOwned"_s, m_collection.varietiesOwned(m)},
        {u"totalUserGrades"_s, m_collection.totalUserGrades(m)},
        {u"maxGrades"_s, maxGrades.value_or(0)},
        {u"percentComplete"_s, m_collection.percentComplete(m)},
        {u"gradePercent"_s, gradePercent.value_or(0.0)},
        {u"averageGrade"_s, m_collection.averageGrade(m)},
        {u"score"_s, score.value_or(0.0)},
    };
}
