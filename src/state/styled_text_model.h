#pragma once

#include "core/styled_text.h"
#include "state/row_list_model.h"
#include "state/theme_notifier.h"

#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class Navigation;

// The style of a tag under the theme's present mode.
TextStyleCm styledTagStyle(StyledTag tag, const ThemeNotifier &theme);

// A paragraph as rich text for a Text item. Every character of the markup's content is escaped,
// so catalogue text can never reach the rich-text reader as markup; links point at "#<index>"
// into the paragraph's link list and never at an address. Laying rich text out costs the UI
// thread time for every styled piece, so a paragraph beyond kMaxShownRuns pieces or
// kMaxShownCharacters characters (only a hostile or broken note) is cut there and ends in "…".
constexpr qsizetype kMaxShownRuns = 1000;
constexpr qsizetype kMaxShownCharacters = 10000;
QString styledTextHtml(const StyledTextParagraph &paragraph, const ThemeNotifier &theme);

// The paragraphs of StyledTextList: one row per marked-up text, rendered for the current theme
// and re-rendered when the theme changes. Taps on rarity links come back through activateLink.
#ifdef Q_MOC_RUN // the template adds no meta-object: moc and qmllint see the Qt base class
class StyledTextModel : public QAbstractListModel
#else
class StyledTextModel : public RowListModel<StyledTextParagraph>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList texts READ texts WRITE setTexts NOTIFY textsChanged)
    Q_PROPERTY(ThemeNotifier *theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(Navigation *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
public:
    enum Role { HtmlRole = Qt::UserRole + 1, PlainTextRole };
    Q_ENUM(Role)

    explicit StyledTextModel(QObject *parent = nullptr);

    QStringList texts() const { return m_texts; }
    void setTexts(const QStringList &texts);
    ThemeNotifier *theme() const { return m_theme; }
    void setTheme(ThemeNotifier *theme);
    Navigation *navigator() const { return m_navigator; }
    void setNavigator(Navigation *navigator);

    const StyledTextParagraph &paragraph(int row) const { return rows().at(row); }

    // The rarity link action for a link the Text item of `row` reported: the rarity page is
    // pushed with the span's text as the rarity to outline. Anything that is not one of this
    // paragraph's links is refused (returns false) and changes nothing.
    Q_INVOKABLE bool activateLink(int row, const QString &href);

signals:
    void textsChanged();
    void themeChanged();
    void navigatorChanged();

private:
    void themeRestyled();

    QStringList m_texts;
    QPointer<ThemeNotifier> m_theme;
    QPointer<Navigation> m_navigator;
};
