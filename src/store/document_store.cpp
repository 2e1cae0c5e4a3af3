#include "store/document_store.h"

void DocumentStore::updateFields(const QString &collection, const QString &id, const QVariantMap &fields,
                                 QObject *context, WriteCallback done)
{
    DocumentWrite write{collection, id, {}, {}};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        write.fields.append({FieldPath{it.key()}, it.value()});
    commit(write, context, std::move(done));
}
