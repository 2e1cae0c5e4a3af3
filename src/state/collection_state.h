#pragma once

#include "core/user_collection.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class DocumentStore;
class StringHolder;

// Holder of the signed-in user's collection (userCollectionProvider). Every change replaces the
// held collection and emits changed() once; grade changes are written to the user's
// "collections" document without waiting, one year's whole map at a time.
class UserCollectionNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    Q_PROPERTY(QString userID READ userID NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(QList<int> years READ years NOTIFY changed)
    Q_PROPERTY(int totalGrades READ totalGrades NOTIFY changed)
    Q_PROPERTY(int gradeScaleLength READ gradeScaleLength CONSTANT)
    Q_PROPERTY(QStringList scoreLabels READ scoreLabels CONSTANT)
public:
    using StoreGetter = std::function<DocumentStore *()>;

    UserCollectionNotifier(StoreGetter store, StringHolder *userIDProvider, CatalogueRef catalogue,
                           QObject *parent = nullptr);

    const UserCollection &collection() const { return m_collection; }

    QString userID() const { return m_collection.userID; }
    // A read for the signed-in user is under way; changes made now are replaced when it lands.
    bool loading() const { return m_loading; }
    // The user's document could not be read or understood. The collection shows empty and its
    // changes stay in memory: writing a year over a document we could not read would erase the
    // grades stored for that year.
    bool loadFailed() const { return m_loadFailed; }
    QList<int> years() const { return m_collection.years(); }
    int totalGrades() const;
    int gradeScaleLength() const;
    QStringList scoreLabels() const;

    Q_INVOKABLE void addGrade(int year, const QString &variety, int grade);
    Q_INVOKABLE void removeGrade(int year, const QString &variety);
    Q_INVOKABLE bool hasGrade(int year, const QString &variety) const;
    // 0, which is no grade of the scale, when the variety has none.
    Q_INVOKABLE int getGrade(int year, const QString &variety) const;
    // The scale's label of the variety's grade; "" when it has none or it is off the scale.
    Q_INVOKABLE QString gradeLabel(int year, const QString &variety) const;
    // The year's varieties in the order they were graded, and their count.
    Q_INVOKABLE QStringList gradedVarieties(int year) const;
    Q_INVOKABLE int gradeCount(int year) const;

    // The grade scale, for the picker and the grade lines.
    Q_INVOKABLE int indexToGrade(int index) const;
    Q_INVOKABLE int gradeToIndex(int grade) const;
    Q_INVOKABLE QString gradeToString(int grade) const;

    // The figures of one summary card (index into collectionScoreMethodList): label, totalVarieties,
    // varietiesOwned, totalUserGrades, maxGrades, percentComplete, gradePercent, averageGrade,
    // score, and ok = false when the catalogue's "finest" data cannot be scored.
    Q_INVOKABLE QVariantMap summary(int methodIndex) const;

    // Reads the user's document again, as a change of User ID does.
    Q_INVOKABLE void reload();

signals:
    void changed();

private:
    void rebuild();
    void replace(UserCollection next);
    void writeYear(int year);
    void sendWrite(const QString &userID, int year, const QVariantMap &update);

    StoreGetter m_store;
    QPointer<StringHolder> m_userIDProvider;
    CatalogueRef m_catalogue;
    UserCollection m_collection;
    // Owns the pending read: replacing it drops a late answer meant for an earlier user.
    QObject *m_readContext = nullptr;
    quint64 m_generation = 0;
    bool m_loading = false;
    bool m_loadFailed = false;

    // Writes of one year of one user go out one at a time: two updates of the same field in
    // flight could land in either order and leave the older map stored. A change made while one
    // is in flight waits here, and only the newest waiting map is sent.
    struct YearWrites
    {
        bool inFlight = false;
        std::optional<QVariantMap> waiting;
    };
    QHash<QString, YearWrites> m_writes; // key: userID + '/' + field name
};
