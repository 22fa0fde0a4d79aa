#pragma once

#include <QComboBox>

// 来电类别: a drop-down list of the call types in use (aa_teltype, useflag 0), reloaded each time it drops down; its
// first item is empty (id 0), each item's data is its teltypeid.
class CallTypeBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CallTypeBox(QWidget *parent = nullptr);

    // Back to the empty item alone, chosen.
    void reset();
    // Reloads the types, keeping the chosen one; a failed read leaves the list as it was.
    void reload();
    // ",teltypeid=<id>" of the chosen type; empty when none is chosen.
    QString typeSetText() const;

    void showPopup() override;
};
