#pragma once

#include <QDialog>

class ListView;
class QToolButton;

// "选择员工": ticks any number of staff members of one role from view v_aa_staff_select1. Each line shows code,
// name, department and spell code, and carries the staff id in a hidden fifth column. Chosen is 1 when 确定 was
// pressed on a list with lines; the caller then takes the ticked staff members (ticked()).
class TForm_AA_Staff_Select2 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Staff_Select2(QWidget *owner = nullptr);

    // 0 delivery staff, 1 technicians, 2 all staff, 3 operators other than the logged-in one.
    int StaffRole = 0;
    int Chosen = 0;

    QToolButton *ToolButton1;
    QToolButton *ToolButton4;
    ListView *ListView1;

    // The column that carries the staff id.
    static constexpr int StaffIdColumn = 4;

    struct Staff
    {
        QString id;
        QString name;
    };
    // The ticked staff members, top to bottom.
    QList<Staff> ticked() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoadList(const QString &condition);
};
