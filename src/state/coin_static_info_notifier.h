#pragma once

#include "core/coin_current_year.h"
#include "core/coin_static.h"
#include "core/document.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The catalogue (coinStaticInfoProvider). Loading fills the held data in place and announces
// loaded(), which starts the selection again at the first date; only replacing the data object as
// a whole announces dataChanged, which is what rebuilds the current-year state.
class CoinStaticInfoNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    Q_PROPERTY(QString urlBase READ urlBase NOTIFY urlBaseChanged)
    Q_PROPERTY(QString splashFile READ splashFile NOTIFY splashFileChanged)
    Q_PROPERTY(QList<int> yearList READ yearList NOTIFY yearListChanged)
public:
    explicit CoinStaticInfoNotifier(QObject *parent = nullptr);

    const CoinStaticInfo &info() const { return m_info; }
    QString urlBase() const { return m_info.settings.urlBase; }
    QString splashFile() const { return m_info.settings.splashFile; }
    QList<int> yearList() const { return m_info.data.yearList(); }

    // The embedded demo store serves its photos from local files or resources.
    void setAllowLocalUrlBase(bool allow) { m_allowLocalUrlBase = allow; }
    bool allowLocalUrlBase() const { return m_allowLocalUrlBase; }

    // An unacceptable or missing "urlBase" falls back to the built-in address; a missing
    // "splashFile" means the built-in picture.
    void setGeneralSettings(const Document &document);
    // Adds the dates of the coins documents and announces loaded(). Returns false, announcing
    // nothing, when the catalogue still has no date: nothing was usable and nothing was loaded
    // before.
    bool setCoinData(const DocumentList &documents);
    // Replaces the data object as a whole; the current-year state is rebuilt from it.
    void replaceData(const CoinStaticData &data);

signals:
    void urlBaseChanged();
    void splashFileChanged();
    void yearListChanged();
    void dataChanged();
    // Dates were added at sign-in: the selection starts again at the first one.
    void loaded();

private:
    CoinStaticInfo m_info;
    bool m_allowLocalUrlBase = false;
};
