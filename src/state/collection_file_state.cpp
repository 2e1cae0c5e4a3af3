/*
 * Moves a collection between the notifier that holds it and a CSV file. An export checks that the
 * collection can be used, then writes it out in one go. An import takes two steps: preview() reads
 * and checks the file, and apply() works the changes out again from the rows kept by that preview
 * and writes them. The preview fields change together in setPreview(), so the properties built on
 * them agree whenever previewChanged is sent. The result text is held apart from the preview and
 * outlives it.
 */
#include "state/collection_file_state.h"

#include "state/coin_static_info_notifier.h"
#include "state/persistent_settings.h"
#include "state/user_collection_notifier.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

bool applyPlan(const CollectionCsv::Plan &plan, UserCollectionNotifier &collection, QString *error)
{
    QList<GradeChange> changes;
    changes.reserve(plan.all.size());
    for (const CollectionCsv::Change &change : plan.all)
        changes.append({change.year, change.variety, change.to});
    return collection.applyChanges(changes, error);
}

std::optional<CollectionCsv::Plan> applyImport(const QList<CollectionCsv::Row> &rows,
                                               UserCollectionNotifier &collection, QString *error)
{
    // The plan that is applied is also the one returned, so the caller's count and summary
    // describe this run even when they differ from the preview.
    const CollectionCsv::Plan plan = CollectionCsv::plan(rows, collection.collection());
    if (!applyPlan(plan, collection, error))
        return std::nullopt;
    return plan;
}

CollectionFileState::CollectionFileState(QObject *parent) : QObject(parent)
{ }

QStringList CollectionFileState::changes() const
{
    QStringList lines;
    for (const CollectionCsv::Change &change : m_plan.all)
        lines << CollectionCsv::describe(change);
    return lines;
}

QString CollectionFileState::summary() const
{
    // The order of the tests matters: m_plan is empty whenever there are issues, so its summary
    // must not be reached then. The count may be larger than the list of issues, as with 100
    // listed out of 250.
    if (m_previewFile.isEmpty())
        return {};
    if (!m_issues.isEmpty())
        return m_issueCount == 1 ? u"1 problem: nothing will be imported"_s
                                 : u"%1 problems: nothing will be imported"_s.arg(m_issueCount);
    return CollectionCsv::summary(m_plan);
}

QString CollectionFileState::unavailableReason() const
{
    // The pointers turn null when their objects are destroyed, so this test comes first, and
    // callers use the objects only after an empty answer.
    if (!m_collection || !m_catalogue)
        return u"The collection is not available."_s;
    if (m_collection->loading())
        return u"The collection is still loading."_s;
    // Writing over grades that could not be read would erase them.
    if (m_collection->loadFailed())
        return u"The collection could not be read, so it cannot be exported or imported now."_s;
    return {};
}

void CollectionFileState::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    emit messageChanged();
}

QUrl CollectionFileState::suggestedExportUrl() const
{
    // Characters other than letters, digits, "-", "_" and "." become "_", so "a/b" gives
    // "coppermark-a_b.csv" and a user ID cannot add a folder to the path.
    const QString user = m_collection && !m_collection->userID().isEmpty() ? m_collection->userID() : u"collection"_s;
    QString safe;
    for (const QChar c : user)
        safe += (c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.') ? c : u'_';
    return QUrl::fromLocalFile(QDir(startFolder().toLocalFile()).filePath(u"coppermark-%1.csv"_s.arg(safe)));
}

QUrl CollectionFileState::startFolder() const
{
    const QString last = m_settings
        ? m_settings->getPersistentCm(QString::fromLatin1(PersistentSettings::kCollectionFileFolder))
        : QString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return QUrl::fromLocalFile(last);
    // The documents folder is only a name on a system that never made it.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(!documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath());
}

void CollectionFileState::rememberFolder(const QString &exportedFile)
{
    if (m_settings)
        m_settings->setPersistentCm(QString::fromLatin1(PersistentSettings::kCollectionFileFolder),
                                    QFileInfo(exportedFile).absolutePath());
}

bool CollectionFileState::exportTo(const QUrl &file)
{
    if (const QString reason = unavailableReason(); !reason.isEmpty()) {
        setMessage(reason);
        return false;
    }
    const QString path = file.toLocalFile();
    const QByteArray bytes = CollectionCsv::exportCollection(m_collection->collection(), m_catalogue->info().data);
    if (QString error; !CollectionCsv::writeFile(path, bytes, &error)) {
        // Both values are filled in by one arg() call, so a "%2" inside the path is kept as text
        // and not taken for a place marker.
        setMessage(u"Could not write %1: %2"_s.arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    // Done only after a successful write, so a failed export leaves the remembered folder as it
    // was.
    rememberFolder(path);
    setMessage(u"Exported %1 grades to %2"_s.arg(m_collection->totalGrades()).arg(QDir::toNativeSeparators(path)));
    return true;
}

void CollectionFileState::setPreview(const QString &file, const QStringList &issues,
                                     const QList<CollectionCsv::Row> &rows, int issueCount)
{
    m_previewFile = file;
    m_issues = issues;
    m_issueCount = issueCount < 0 ? int(issues.size()) : issueCount;
    m_rows = rows;
    // Rows are planned only when there are no issues. With even one, the plan stays empty, which
    // also keeps canApply() false although the rows are stored.
    m_plan = m_collection && issues.isEmpty() ? CollectionCsv::plan(rows, m_collection->collection())
                                              : CollectionCsv::Plan{};
    emit previewChanged();
}

bool CollectionFileState::preview(const QUrl &file)
{
    const QString path = file.toLocalFile();
    const QString shown = QDir::toNativeSeparators(path);
    if (const QString reason = unavailableReason(); !reason.isEmpty()) {
        // The reason is stored as an issue, so it replaces any earlier preview and blocks apply().
        setPreview(shown, {reason}, {});
        return false;
    }
    QString error;
    const std::optional<QByteArray> bytes = CollectionCsv::readFile(path, &error);
    if (!bytes) {
        setPreview(shown, {u"Could not read the file: %1"_s.arg(error)}, {});
        return false;
    }
    const CollectionCsv::ReadResult read = CollectionCsv::read(*bytes, m_catalogue->info().data);
    setPreview(shown, CollectionCsv::describeIssues(read), read.rows, read.issueCount());
    return read.ok();
}

int CollectionFileState::apply()
{
    if (!canApply())
        return 0;
    // Asked again because the collection may have started loading, or gone away, since the
    // preview. The preview is kept here, so apply() can be called again later.
    if (const QString reason = unavailableReason(); !reason.isEmpty()) {
        setMessage(reason);
        return 0;
    }
    QString why;
    const std::optional<CollectionCsv::Plan> done = applyImport(m_rows, *m_collection, &why);
    if (!done) {
        setMessage(u"Nothing was imported: the changes could not be recorded on this machine (%1)."_s.arg(why));
        discard();
        return 0;
    }
    setMessage(u"Imported: %1"_s.arg(CollectionCsv::summary(*done)));
    discard();
    // `done` holds its own plan, so the count is still right after discard() has reset m_plan.
    return int(done->all.size());
}

void CollectionFileState::discard()
{
    // m_message is left alone, which lets apply() set its result first and then clear the preview.
    setPreview(QString(), {}, {});
}
