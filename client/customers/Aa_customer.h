#pragma once

#include "templates/PagedCategoryList.h"

class QToolButton;

// The customers of a paged list or picker under their form and grid names, searched by the given fields.
PagedDeclaration customerList(const QString &objectName, const QString &caption, const QString &gridName);
// The advanced query's where text (empty: cancelled) with the selected category's part; for a picker without the
// stopped customers.
QString customerQuery(PagedCategoryForm *list, bool inUseOnly);

// 客户目录: the customers under their categories, searched in nine ways, edited in 客户资料, with their history,
// short messages, the batch changes of salesman, category and flags and the prints of one or all listed
// customers.
class TForm_AA_Customer : public PagedCategoryList
{
    Q_OBJECT

public:
    explicit TForm_AA_Customer(QWidget *owner = nullptr);

    QToolButton *SpeedButton4; // 高级查询

    void SpeedButton4Click();
    void historyClick();
    void pointsClick(); // 积分明细
    void smsClick();
    void salesmanClick();
    void flagsClick();
    void printOneClick(); // 打印当前资料
    void printAllClick(); // 打印当前全部资料

    static constexpr int customerLayout = 802; // the print code of the customer layout

protected:
    QDialog *makeEditor(int mode, const CategoryNode &category) override;
};

// The customer editor for a paged list, preset to the category chosen there.
QDialog *customerEditor(PagedCategoryForm *list, int mode, const CategoryNode &category);
