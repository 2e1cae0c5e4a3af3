#pragma once

#include "store/document_store.h"

#include <QString>

#include <memory>

// Which document store the app runs on: the cloud (the production default) or the embedded one
// with the bundled demo catalogue.
struct StoreChoice
{
    enum class Backend { Firestore, Local };
    Backend backend = Backend::Firestore;
    QString localPath; // empty: the app's data directory

    // Parses the value of --store: "firestore", "local" or "local=PATH". Returns false when the
    // value is none of these.
    static bool parse(const QString &value, StoreChoice *choice);
};

// Opens the chosen store; on failure returns nullptr and says why in `error`.
std::unique_ptr<DocumentStore> openStore(const StoreChoice &choice, QString *error);

inline constexpr auto kDemoCataloguePath = ":/demo/catalogue.json";
