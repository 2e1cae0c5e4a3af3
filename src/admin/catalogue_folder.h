#pragma once

#include "admin/catalogue.h"
#include "admin/catalogue_problem.h"

// A catalogue kept as files, to be edited by hand and kept under version control:
//   DIR/general/settings.json, DIR/coins/<date>.json, DIR/coinNotes/<date>.json
// Each file is one JSON object: the document's fields in plain JSON (text, numbers, true/false,
// null, lists, objects). A whole number reads as an integer, any other number as a real.
namespace CatalogueFolder {

// The file of a document, relative to the folder ("coins/1794.json").
QString relativePath(const CatalogueDocument &document);
QString relativePath(const QString &collection, const QString &id);

// Writes every document, indented with sorted keys so that changes read well in a diff, and
// removes the catalogue's files that were not written (dates gone from the store). False with
// `error` when a file cannot be written.
bool write(const QString &dir, const Catalogue &catalogue, QString *error);

// The documents of the folder. A file that is not a JSON object, a file outside the three
// collections' folders and a name that is no valid document id are problems, and left out.
Catalogue read(const QString &dir, CatalogueProblems *problems);

} // namespace CatalogueFolder
