#pragma once

#include <QObject>
#include <QSettings>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <stdexcept>

// The machine-local key-value settings store. Opened once at start-up; every key the app uses is
// one of the constants below. QSettings forgets types in some backends (INI and the Windows
// registry hand booleans back as text), so the typed reads convert here, never in QML.
class PersistentSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
public:
    static constexpr auto kEmail = "email";
    static constexpr auto kTheme = "theme";
    static constexpr auto kHighContrast = "highContrast";
    static constexpr auto kSplashFile = "splashFile";
    static constexpr auto kIsCollectionsActive = "isCollectionsActive";
    static constexpr auto kIsDefaultGridView = "isDefaultGridView";
    // The folder the collection file was last exported to, where the next import starts.
    static constexpr auto kCollectionFileFolder = "collectionFileFolder";

    explicit PersistentSettings(QObject *parent = nullptr);
    ~PersistentSettings() override;

    // Opens the platform's native store (registry on Windows, a .conf file elsewhere), or the
    // INI file at `iniPath` when one is given (tests, portable installs). Start-up code only:
    // throws std::logic_error when the store is already open.
    void initPersistentSettingsCm(const QString &iniPath = QString());
    bool isOpen() const { return m_prefs != nullptr; }

    // Everything below is reached from QML, where an exception must never arrive: before the
    // store is open, reads answer as for an absent key and writes are dropped, each with a warning.
    Q_INVOKABLE QString getPersistentCm(const QString &key) const;
    Q_INVOKABLE bool getPersistentBoolCm(const QString &key) const;
    // Remembers the value for this run, stores strings and booleans, and announces changed().
    Q_INVOKABLE void setPersistentCm(const QString &key, const QVariant &value);

    // Raw access for the few writers that go straight to the store without the run's values
    // (the theme and the signed-in User ID).
    void writeDirect(const QString &key, const QVariant &value);
    bool contains(const QString &key) const;
    // The raw boolean read with "absent means true", used where a missing key must show content.
    bool readBool(const QString &key, bool absentValue) const;

    // What setPersistentCm was given during this run, also values of types it does not store.
    const QVariantMap &runValues() const { return m_runValues; }

signals:
    void changed(const QString &key);

private:
    QVariant read(const QString &key) const;
    // False, with a warning naming `what`, while the store is not open.
    bool checkOpen(const char *what) const;

    std::unique_ptr<QSettings> m_prefs; // prefsSingleton
    QVariantMap m_runValues;
};
