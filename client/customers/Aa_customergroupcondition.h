#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGridLayout;

// 高级查询 over customers: the ticked criteria become one where text on the customer list view (alias a) in
// ConditionText; empty when the operator cancelled. The dialog sends no search itself.
class TForm_AA_CustomerGroupCondition : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_CustomerGroupCondition(QWidget *owner);

    QString ConditionText;

    // The criterion's tick box by its name ("CheckBox21" 停用标志), e.g. to disable it before showing.
    QCheckBox *criterion(const QString &name) const;

private:
    enum class Input { Dates, Like, Pick, Range, Flag };
    struct Criterion
    {
        QString box; // the tick box's name
        QString caption;
        Input input;
        QString column; // the view's column (Dates: a whole expression when it is a conversion)
        QStringList inputs; // the names of the input boxes
        QList<QWidget *> widgets {};
    };

    void addCriterion(Criterion &criterion, int place);
    QComboBox *pickBox(const QString &column);
    QString conditionOf(const Criterion &criterion) const;
    void confirm();
    void cancel();

    QList<Criterion> m_criteria;
    QGridLayout *m_grid = nullptr;
};
