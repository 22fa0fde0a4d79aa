#pragma once

#include "Money.h"
#include "core/Aa_tree_edit1.h"

#include <array>

// "分类资料" of a goods category: name, code and the six work-order figures of the category.
class TForm_AA_Tree_Edit2 : public TForm_AA_Tree_Edit1
{
    Q_OBJECT

public:
    explicit TForm_AA_Tree_Edit2(QWidget *owner = nullptr);

    // The figure boxes in the order of their columns.
    std::array<QLineEdit *, 6> EdtFigures;

    static const std::array<QString, 6> &figureColumns();

protected:
    QList<QLineEdit *> extraBoxes() const override;
    void loadExtra() override;
    void clearExtra() override;
    void rememberExtra() override;
    bool extraChanged() const override;
    QStringList extraValues() const override;
    QStringList extraAssignments() const override;

private:
    Money figure(int index) const;

    std::array<Money, 6> m_oldFigures {};
};
