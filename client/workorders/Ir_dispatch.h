#pragma once

#include "WireRequests.h"

#include <QDialog>

class ListView;
class QLineEdit;
class QTabWidget;
class QToolButton;
class WorkflowList;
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
    WorkflowList *BillList = nullptr;
    bool Saved = false;

    QToolButton *ToolButton7; // 新增
    QToolButton *ToolButton8; // 删除
    QToolButton *ToolButton1; // 保存
    QToolButton *ToolButton4; // 退出
    QLineEdit *BillDateTime;
    QTabWidget *PageControl1;
    ListView *DBGridEh6; // 技术员
    ListView *DBGridEh2; // 服务项目
    ListView *DBGridEh3; // 使用配件
    ListView *DBGridEh7; // 工作日志

    void ToolButton7Click();
    void ToolButton8Click();
    void ToolButton1Click();
    // The rows 新增 adds from its pickers: technicians (tab 0) or work-log staff (tab 3), a service, a part.
    void addStaff(int tab, const QList<PickedStaff> &staff);
    void addService(int serviceId, const QString &code, const QString &name, const QString &amount);
    void addPart(const QVariantMap &line);
    // The waste store of the current part line.
    void setWasteStore(int storeId, const QString &name);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildGrids();
    void keepInStep(ListView *list, int row, int column);
    // The refusal of a save that may not go: no time, no technician, a part without its stores.
    QString saveRefusal() const;
    DetailChangeSet detailRows() const;
    QString dispatchOne(int sourceRow, const DetailChangeSet &details, const QString &startDate);
    int chargeClass();
    void pickServices();
    void pickParts();

    int m_chargeFlag = 0;
    bool m_classTranslated = false;
};
