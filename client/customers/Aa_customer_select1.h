#pragma once

#include "templates/PagedPicker.h"

class QToolButton;

// 选择客户 with the category tree: the customers in use, for the customer box of registrations and sales forms.
// The opener reads the chosen row's companyid with chosenKeys().
class TForm_AA_Customer_Select1 : public PagedPicker
{
    Q_OBJECT

public:
    explicit TForm_AA_Customer_Select1(QWidget *owner = nullptr);

    QToolButton *SpeedButton4; // 高级查询

    void SpeedButton4Click();

protected:
    QDialog *makeEditor(int mode, const CategoryNode &category) override;
};

// 选择客户 without a tree, for the incoming-call desk: the opener puts its where text into Condition (all customers,
// stopped ones too, when it is empty); a keyword looks among the customers in use by name, contact, phone and
// address.
class TForm_AA_Customer_Select2 : public PagedPicker
{
    Q_OBJECT

public:
    explicit TForm_AA_Customer_Select2(QWidget *owner = nullptr);

    QString Condition;

protected:
    QString shownCondition() const override;
    QString searchCategoryPart(const std::optional<CategoryNode> &node) const override;
    QDialog *makeEditor(int mode, const CategoryNode &category) override;
};
