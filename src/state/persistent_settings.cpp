/*
 * Wraps one QSettings object that exists only after initPersistentSettingsCm has run. Reads and
 * writes pass through checkOpen, which warns and lets them fall back to an absent value or do
 * nothing. setPersistentCm also keeps each value in memory and signals the change, while
 * writeDirect does neither.
 */
#include "state/persistent_settings.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcSettings, "coppermark.settings")

bool textToBool(const QString &text)
{
    // "TRUE" and "1" give true; other text, such as "yes", "0" or "", gives false.
    return text.compare(u"true"_s, Qt::CaseInsensitive) == 0 || text == u"1"_s;
}
} // namespace

PersistentSettings::PersistentSettings(QObject *parent) : QObject(parent)
{ }

PersistentSettings::~PersistentSettings() = default;

void PersistentSettings::initPersistentSettingsCm(const QString &iniPath)
{
    // Replacing an open store would switch files in mid-run, so a second call throws.
    if (m_prefs)
        throw std::logic_error("the settings store is already open");
    if (iniPath.isEmpty())
        m_prefs = std::make_unique<QSettings>();
    else
        m_prefs = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

bool PersistentSettings::checkOpen(const char *what) const
{
    if (!m_prefs)
        qCWarning(lcSettings, "The settings store was %s before it was opened.", what);
    return m_prefs != nullptr;
}

QVariant PersistentSettings::read(const QString &key) const
{
    return checkOpen("read") ? m_prefs->value(key) : QVariant();
}

QString PersistentSettings::getPersistentCm(const QString &key) const
{
    // Within the writing process QSettings hands values back typed, after a restart as text;
    // toString() gives the same answer in both cases.
    const QVariant v = read(key);
    return v.isValid() ? v.toString() : u""_s;
}

bool PersistentSettings::getPersistentBoolCm(const QString &key) const
{
    return readBool(key, false);
}

bool PersistentSettings::readBool(const QString &key, bool absentValue) const
{
    const QVariant v = read(key);
    if (!v.isValid())
        return absentValue;
    // A value still typed as a boolean is taken as it is; one read back as text goes through
    // textToBool. The absent value applies only to a missing key, not to unreadable text.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return textToBool(v.toString());
}

bool PersistentSettings::contains(const QString &key) const
{
    return checkOpen("read") && m_prefs->contains(key);
}

void PersistentSettings::writeDirect(const QString &key, const QVariant &value)
{
    if (checkOpen("written"))
        m_prefs->setValue(key, value);
}

void PersistentSettings::setPersistentCm(const QString &key, const QVariant &value)
{
    if (!checkOpen("written"))
        return;
    // Remembered whatever its type: an integer is kept for this run and announced, but does not
    // reach the store.
    m_runValues.insert(key, value);
    const int type = value.typeId();
    if (type == QMetaType::Bool || type == QMetaType::QString)
        m_prefs->setValue(key, value);
    emit changed(key);
}
