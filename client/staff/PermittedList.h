#pragma once

#include "WireRowRequests.h"
#include "kit/ListView.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

// One list of what a staff member may use (rights groups, stores, price names, departments, brands): a page with
// its grid, its 选择… and 删除… buttons and its hint. Rows are read from the list's view and changed only here,
// kept as pending changes until the member is saved with them.
struct PermittedListDeclaration
{
    QString table; // e.g. "aa_staffstore"
    QString view; // e.g. "v_aa_staffstore"
    QString keyField; // e.g. "staffstoreid"
    QString orderBy;
    QString matchField; // a picked row already listed when this field matches
    QList<ListColumn> columns;
    QString chooseCaption; // "选择仓库"
    QString deleteCaption; // "删除仓库"
    QString note; // the hint label, empty for none
    std::function<QList<QVariantMap>(QWidget *)> pick;
    bool flagged = false; // rows carry the default flag, toggled by a double click
};

class PermittedList : public QWidget
{
    Q_OBJECT

public:
    PermittedList(PermittedListDeclaration declaration, QWidget *parent);

    ListView *grid;
    QToolButton *chooseButton;
    QToolButton *deleteButton;

    const PermittedListDeclaration &declaration() const { return m_declaration; }
    // The member's rows as stored; a new member (0) has none. False when they could not be read (the list is
    // then empty).
    bool load(int staffId);
    // Appends the picked rows that the list does not hold yet, each without the default flag.
    void add(const QList<QVariantMap> &rows);
    void choose();
    // Asks, then removes the current row.
    void removeCurrent();
    // Flips the default flag of a row.
    void toggleDefault(int sourceRow);
    bool hasChanges() const;
    // The pending changes as the save sends them.
    MasterDetailTable changes(bool insertsOnly) const;

private:
    bool holds(const QVariant &value) const;

    PermittedListDeclaration m_declaration;
};
