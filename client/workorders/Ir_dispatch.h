#pragma once

#include "WireRequests.h"

#include <QDialog>

class ListView;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class WorkOrderLineGrids;
class WorkOrderList;
struct PickedStaff;

// 批量派工: technicians, service lines, parts and work-log lines entered once and added to every chosen bill of a
// dispatch list (its ticked rows, else its selected row), with one dispatch time. Mode 0 installation orders,
// 1 repair orders. Saved once the walk over the bills ran, whatever failed.
class TForm_IR_Dispatch : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_IR_Dispatch(QWidget *owner = nullptr);

    int Mode = 1;
    WorkOrderList *BillList = nullptr;
    bool Saved = false;

    QToolButton *ToolButton7; // 新增
    QToolButton *ToolButton8; // 删除
    QToolButton *ToolButton1; // 保存
    QToolButton *ToolButton4; // 退出
    QLineEdit *BillDateTime; // 派工时间: its drop-down button (or Alt+Down) opens the date-time picker
    QTabWidget *PageControl1;
    ListView *DBGridEh6; // 技术员
    ListView *DBGridEh2; // 服务项目
    ListView *DBGridEh3; // 使用配件
    ListView *DBGridEh7; // 工作日志
    QLabel *StatusBar1; // the parts' note on the waste store

    void ToolButton7Click();
    void ToolButton8Click();
    void ToolButton1Click();
    // The rows 新增 adds from its pickers: technicians (tab 0) or work-log staff (tab 3), a service, a part.
    void addStaff(int tab, const QList<PickedStaff> &staff);
    void addService(int serviceId, const QString &code, const QString &name, const QString &amount);
    void addPart(const QVariantMap &line);
    // The cell button of a line's column (charge class, stores, work times), as the grids' buttons press it.
    void EditButtonClick(ListView *grid, int sourceRow, int column);
    // The date-time picker of the dispatch time.
    void pickDispatchTime();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *linesPage(ListView *grid, QLabel *note = nullptr);
    void openLines();
    ListView *currentGrid() const;
    // The refusal of a save that may not go: no time, no technician, a part without its stores (its row).
    QString saveRefusal(int *partRow) const;
    DetailChangeSet detailRows() const;
    QString dispatchOne(int sourceRow, const DetailChangeSet &details, const QString &startDate);
    int chargeClass();
    void pickServices();
    void pickParts();

    WorkOrderLineGrids *m_lines = nullptr;
    int m_chargeFlag = 0;
    bool m_classTranslated = false;
    bool m_opened = false;
};
