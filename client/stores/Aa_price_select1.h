#pragma once

#include <QDialog>

class ListView;
class QToolButton;

// "选择价格": ticks price names (the seventeen a staff member may be allowed to see) for the staff editor.
class TForm_AA_Price_Select1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Price_Select1(QWidget *owner = nullptr);

    QToolButton *ToolButton1; // 确定
    QToolButton *ToolButton4; // 退出
    ListView *ListView1;

    int Chosen = 0; // 1 after 确定 on a list with rows
    int SortDirection = 1;

    void ToolButton1Click();
    // The ticked price names, top to bottom.
    QStringList tickedNames() const;

protected:
    void showEvent(QShowEvent *event) override;
};
