#pragma once

#include "core/collection_csv.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CoinStaticInfoNotifier;
class PersistentSettings;
class UserCollectionNotifier;

// Applies the changes of a plan to the collection as one set: all recorded in the journal of
// unsaved changes or none, then sent to the store in one write. False, with nothing changed and
// the reason in `error`, when the journal could not record them.
bool applyPlan(const CollectionCsv::Plan &plan, UserCollectionNotifier &collection, QString *error);
// Applies valid import rows, checked against the collection as it is now (so a grade changed
// since the preview is not undone blindly). The changes made, or none when nothing could be
// recorded.
std::optional<CollectionCsv::Plan> applyImport(const QList<CollectionCsv::Row> &rows,
                                               UserCollectionNotifier &collection, QString *error);

// The collection page's export and import: a file written from the held collection, and an
// import read and checked whole, shown as a preview, and applied only on request.
class CollectionFileState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserCollectionNotifier *collection MEMBER m_collection NOTIFY collectionChanged)
    Q_PROPERTY(CoinStaticInfoNotifier *catalogue MEMBER m_catalogue NOTIFY catalogueChanged)
    // Where the last export went is kept here, for the next import.
    Q_PROPERTY(PersistentSettings *settings MEMBER m_settings NOTIFY settingsChanged)
    // The file being previewed, its problems (each with its line), its changes and their count.
    Q_PROPERTY(QString previewFile READ previewFile NOTIFY previewChanged)
    Q_PROPERTY(QStringList issues READ issues NOTIFY previewChanged)
    Q_PROPERTY(QStringList changes READ changes NOTIFY previewChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY previewChanged)
    Q_PROPERTY(bool canApply READ canApply NOTIFY previewChanged)
    // What the last export or import did, or why it could not.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
public:
    explicit CollectionFileState(QObject *parent = nullptr);

    QString previewFile() const { return m_previewFile; }
    QStringList issues() const { return m_issues; }
    QStringList changes() const;
    QString summary() const;
    bool canApply() const { return m_issues.isEmpty() && !m_plan.isEmpty(); }
    QString message() const { return m_message; }

    // Where the file dialogs start: the folder of the last export while it exists, else the
    // documents folder (the home folder when there is none).
    Q_INVOKABLE QUrl startFolder() const;
    // A file named after the signed-in user in startFolder().
    Q_INVOKABLE QUrl suggestedExportUrl() const;
    Q_INVOKABLE bool exportTo(const QUrl &file);
    // Reads and checks `file`; the preview properties describe it afterwards.
    Q_INVOKABLE bool preview(const QUrl &file);
    // Applies the previewed rows; answers how many grades changed.
    Q_INVOKABLE int apply();
    Q_INVOKABLE void discard();

signals:
    void collectionChanged();
    void catalogueChanged();
    void settingsChanged();
    void previewChanged();
    void messageChanged();

private:
    // "" when the held collection can be read from and written to now.
    QString unavailableReason() const;
    void setMessage(const QString &message);
    void rememberFolder(const QString &exportedFile);
    // `issueCount` counts the problems `issues` leaves out too; -1: those listed are all.
    void setPreview(const QString &file, const QStringList &issues, const QList<CollectionCsv::Row> &rows,
                    int issueCount = -1);

    QPointer<UserCollectionNotifier> m_collection;
    QPointer<CoinStaticInfoNotifier> m_catalogue;
    QPointer<PersistentSettings> m_settings;
    QString m_previewFile;
    QStringList m_issues;
    int m_issueCount = 0;
    QList<CollectionCsv::Row> m_rows;
    CollectionCsv::Plan m_plan;
    QString m_message;
};
