#pragma once

#include <QString>

#include <optional>

// What a screen reader says for the things on the pages that carry no readable text of their
// own (photographs, grade cells, icon buttons that act on a variety), so that each is said one
// way wherever it appears.
class SpokenText
{
public:
    // "1794 S-45".
    static QString coin(int year, const QString &variety);
    // A grade as said aloud: "VF 20" for a step of the scale, "grade 9" for a number off it,
    // "not graded" for none.
    static QString grade(std::optional<qint64> grade);
    // A label of the scale as said aloud: "VF20" is read as one word, "VF 20" as a grade.
    static QString gradeLabel(const QString &label);
    // A button's action on one variety: "Hide 1794 S-45".
    static QString action(const QString &action, int year, const QString &variety);
    // "1794 S-45, obverse" or "1794 S-45, reverse" (a ViewSide value).
    static QString photo(int year, const QString &variety, int side);
    // "1794 S-45, VF 20" or "1794 S-45, not graded".
    static QString gradedCoin(int year, const QString &variety, std::optional<qint64> grade);
    // The finest known grade beside the user's: "finest known MS 60", or "finest known unknown"
    // where the catalogue names none.
    static QString finestKnown(std::optional<qint64> grade);
    // A bar of the completeness chart: "1793-1796: 3 of 54 graded, 5%".
    static QString share(const QString &label, int graded, int total, int percent);
    // The grade picker's title for one variety: "Enter Grade for 1794 S-45".
    static QString pickerTitle(int year, const QString &variety);
    // What "Set" will do: "Set 1794 S-45 to VF 20".
    static QString pickerSet(int year, const QString &variety, qint64 grade);
    // What "Clear" will do: "Clear the grade of 1794 S-45".
    static QString pickerClear(int year, const QString &variety);
};
