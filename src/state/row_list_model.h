#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <utility>

// A list model over rows of plain values compared with ==, so that an update can announce
// exactly the rows that differ. Each role reads one member of the row, or works its value out
// of the row; the display role, if a model names one, answers as that role.
template<typename Row> class RowListModel : public QAbstractListModel
{
public:
    struct RoleField
    {
        int role;
        QByteArray name;
        std::function<QVariant(const Row &)> read;
    };
    // `read` is a member of the row (&Row::name) or a function of the row.
    template<typename Read> static RoleField field(int role, const char *name, Read read)
    {
        return {role, name, [read](const Row &row) { return QVariant::fromValue(std::invoke(read, row)); }};
    }

    RowListModel(const QList<RoleField> &roles, QObject *parent, int displayRole = -1)
        : QAbstractListModel(parent), m_displayRole(displayRole)
    {
        for (const RoleField &field : roles)
            m_roles.insert(field.role, field);
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const Row *row = rowAt(index);
        const auto field = m_roles.constFind(role == Qt::DisplayRole ? m_displayRole : role);
        return row && field != m_roles.cend() ? field->read(*row) : QVariant();
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (const RoleField &field : m_roles)
            names.insert(field.role, field.name);
        return names;
    }

protected:
    const QList<Row> &rows() const { return m_rows; }
    // The row an index names, or nullptr for an index of another model or out of range.
    const Row *rowAt(const QModelIndex &index) const
    {
        if (!checkIndex(index,
                        QAbstractItemModel::CheckIndexOption::IndexIsValid
                            | QAbstractItemModel::CheckIndexOption::ParentIsInvalid))
            return nullptr;
        return &m_rows.at(index.row());
    }

    void resetRows(QList<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

    // Takes new values for the rows in place, announcing `roles` (all when empty) as changed; a
    // list of another length resets the model.
    void updateRows(const QList<Row> &next, const QList<int> &roles = {})
    {
        if (next.size() != m_rows.size()) {
            resetRows(next);
            return;
        }
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (m_rows.at(i) == next.at(i))
                continue;
            m_rows[i] = next.at(i);
            emit dataChanged(index(int(i)), index(int(i)), roles);
        }
    }

    // For roles whose values depend on the model's own state as well as on the row.
    void allRowsChanged(const QList<int> &roles)
    {
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), roles);
    }

    // Takes a new list of rows as the least change: the rows both lists begin and end with stay,
    // those between are removed and the new ones inserted, so a view keeps its place and the
    // delegates of the rows that stay.
    void spliceRows(const QList<Row> &next)
    {
        qsizetype head = 0;
        while (head < m_rows.size() && head < next.size() && m_rows.at(head) == next.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < m_rows.size() - head && tail < next.size() - head
               && m_rows.at(m_rows.size() - 1 - tail) == next.at(next.size() - 1 - tail))
            ++tail;
        removeRowsAt(int(head), int(m_rows.size() - head - tail));
        insertRowsAt(int(head), next.mid(head, next.size() - head - tail));
    }

    void insertRowsAt(int at, const QList<Row> &rows)
    {
        if (rows.isEmpty())
            return;
        beginInsertRows(QModelIndex(), at, at + int(rows.size()) - 1);
        m_rows.insert(at, rows.size(), Row{});
        std::copy(rows.cbegin(), rows.cend(), m_rows.begin() + at);
        endInsertRows();
    }

    void removeRowsAt(int first, int count)
    {
        if (count <= 0)
            return;
        beginRemoveRows(QModelIndex(), first, first + count - 1);
        m_rows.remove(first, count);
        endRemoveRows();
    }

private:
    QHash<int, RoleField> m_roles;
    int m_displayRole;
    QList<Row> m_rows;
};
