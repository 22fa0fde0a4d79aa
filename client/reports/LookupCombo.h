#pragma once

#include <QObject>
#include <QString>

class LookupComboBox;
class LookupHost;
class TForm_AA_Two_Select1;
class QWidget;

// The type-ahead partner box of a report's condition panel: an editable combo box with the two-column lookup frame
// under it, served by the lookup host. Typing lists the first ten partners of the role that match the text by name,
// spell code, code, address, phone or name (or spell code) with phone; Up and Down move in the list, Enter or a click
// takes the row (PickedCompanyId and the box's text), an empty list says `emptyMessage`. Typing after a pick drops it,
// leaving the box without a pick empties it, and the drop-down with a pick lists only that partner.
class LookupCombo : public QObject
{
    Q_OBJECT

public:
    // The box is a child of `parent`, the frame of `frameHost` (the window); `role`: the partner flag of v_aa_company
    // the box lists ("provider").
    LookupCombo(QWidget *parent, QWidget *frameHost, const QString &boxName, const QString &accessibleName,
        const QString &role, const QString &emptyMessage);

    LookupComboBox *box() const { return m_box; }
    TForm_AA_Two_Select1 *frame() const { return m_frame; }
    int PickedCompanyId() const;
    // Where the focus goes after a pick (and Enter in the box without the list).
    void setNext(QWidget *next);

private:
    void leave();

    LookupComboBox *m_box;
    TForm_AA_Two_Select1 *m_frame;
    LookupHost *m_host;
    QWidget *m_next = nullptr;
};
