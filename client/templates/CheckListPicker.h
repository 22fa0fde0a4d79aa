#pragma once

#include "core/Picking.h"
#include "templates/RowLayout.h"

#include <QDialog>

class ListView;
class QLabel;
class QLineEdit;
class QToolButton;

// What a check-list picker lists: the rows it reads and how a keyword narrows them.
struct CheckListDeclaration
{
    QString objectName {}; // e.g. "Form_AA_Department_Select1"
    QString caption {};
    QString table {};
    QString fields {};
    QString orderBy = QStringLiteral("name asc");
    RowLayout layout {};
    QString hint {}; // the list's tool tip
    // The where text of a keyword, "%1" standing for the quoted keyword.
    QString keywordCondition = QStringLiteral("useflag=0 and (name like '%%1%' or namecode like '%%1%')");
    QSize minimum { 425, 500 };
    // Without ticks the picker returns the one selected row (currentKey()).
    bool ticks = true;
};

// A modal list with tick boxes, a keyword box and 确定/退出. The opener shows it, then reads Chosen and the
// ticked rows. On opening every row is listed; a query lists what the keyword finds. An instance gives a
// CheckListDeclaration.
class CheckListPicker : public QDialog
{
    Q_OBJECT

public:
    CheckListPicker(CheckListDeclaration declaration, QWidget *owner = nullptr);

    QToolButton *ToolButton1; // 确定
    QToolButton *ToolButton4; // 退出
    QLabel *Label4;
    QLineEdit *Edit3; // keyword
    QToolButton *SpeedButton3; // 查询
    ListView *ListView1;

    int Chosen = 0; // 1 after 确定 on a list with rows (without ticks: with a selected row)
    QString SearchCondition;
    int SortDirection = 1;

    void LoadList();
    void SpeedButton3Click();
    void ToolButton1Click();
    // The keys of the ticked rows, in list order.
    QList<int> tickedKeys() const;
    // Shows the list modally; every field of the ticked rows after 确定 or a double click (which tick the selected
    // row when none is ticked), nothing after 退出.
    std::optional<PickedRows> pickTicked();
    // The key of the selected row, 0 when none is selected.
    int currentKey() const;

protected:
    // The where text of a load: the search condition, narrowed further by an instance.
    virtual QString loadCondition() const { return SearchCondition; }
    void showEvent(QShowEvent *event) override;

private:
    CheckListDeclaration m_declaration;
};
