#pragma once

#include "templates/RecordEditor.h"

class PermittedList;
struct MasterDetailRequest;

// 员工资料: one staff member with the lists of what he may use (rights groups, stores, price names, departments,
// brands) and his four commission formulas, read from the staff list view and saved in one request with the five
// lists. A new member gets his code from the staff numbering while 系统默认编号 is ticked and the code is empty.
class TForm_AA_Staff_Edit1 : public RecordEditor
{
    Q_OBJECT

public:
    explicit TForm_AA_Staff_Edit1(QWidget *owner);

    int DefaultDepartmentId = 0; // the department a new record starts with, the first one only

    QComboBox *ComboBox1; // 学历: typed or picked
    PermittedList *ClientDataSet1; // rights groups
    PermittedList *ClientDataSet2; // stores
    PermittedList *ClientDataSet3; // price names
    PermittedList *ClientDataSet4; // departments
    PermittedList *ClientDataSet5; // brands
    QToolButton *SpeedButton34; // 选择权限
    QToolButton *SpeedButton36; // 删除权限
    QToolButton *SpeedButton6; // 维修提成
    QToolButton *SpeedButton7; // 安装提成
    QToolButton *SpeedButton8; // 销售提成
    QToolButton *SpeedButton3; // 配送提成

    // The formula editor on a formula: 0 repair, 1 installation, 2 sales, 3 delivery.
    void editFormula(int kind);

protected:
    void recordLoaded(const QVariantMap &record, int mode) override;
    std::optional<KeyReply> callInsert(
        const QStringList &columns, const QStringList &values, const QVariantMap &typed) override;
    std::optional<Reply> callUpdate(const RowUpdateRequest &request, bool rowChanged) override;
    bool detailsChanged() const override;

private:
    void placeEducation();
    void addFormulaButtons();
    void addLists();
    std::optional<KeyReply> send(MasterDetailRequest request, bool inserting);

    QList<PermittedList *> m_lists;
};

// The declaration of the staff editor's boxes.
DictionaryDeclaration staffEditorDeclaration();
