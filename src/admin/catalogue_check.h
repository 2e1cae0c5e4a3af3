#pragma once

#include "admin/catalogue.h"
#include "admin/catalogue_problem.h"

// Checks a catalogue before it is published: whatever the app would read differently from what
// its maker meant (a field of the wrong kind, a rarity or grade off the scale, a broken DRN
// string, a filter key no group names, a photo name that leads nowhere, notes markup the app
// would show as plain text, notes of a date or variety that does not exist) is a problem,
// named by file and field. The app's own readers decide what it reads.
namespace CatalogueCheck {

// The longest variety name, and the most varieties of a date, the database takes in a
// collection (its rules refuse more).
inline constexpr int MaxVarietyNameLength = 100;
inline constexpr int MaxVarietiesPerDate = 300;
// The series of dates a collection may hold grades of.
inline constexpr int FirstDate = 1793;
inline constexpr int LastDate = 1857;

// Every problem of the catalogue; with `photosDir`, also every photo it names that is not a file
// there.
CatalogueProblems check(const Catalogue &catalogue, const QString &photosDir = {});

// What is wrong with a DRN string ("" when nothing): up to six whole numbers separated by single
// blanks, each optionally marked "+".
QString drnProblem(const QString &drn);
// What is wrong with a text in the notes markup ("" when nothing): every tag is one of the table
// and every span that opens closes, in order.
QString markupProblem(const QString &text);

} // namespace CatalogueCheck
