#pragma once

#include "WireRowRequests.h"
#include "templates/PartnerEditor.h"

class DataSetModel;
class ListView;

// 厂商/商场/物流资料: one manufacturer, shop or logistics company of the partner table with its contacts, the brands
// and goods categories it covers and the shops it covers. The partner and the pending changes of its three lists
// are saved together in one transaction; a new partner gets its code from the partner numbering while
// 系统默认编号 is ticked and the code is empty.
class TForm_AA_Provider_Edit1 : public PartnerEditor
{
    Q_OBJECT

public:
    explicit TForm_AA_Provider_Edit1(QWidget *owner);

    ListView *DBGridEh3; // covered brands and categories
    ListView *DBGridEh4; // contacts, edited in their cells
    ListView *DBGridEh5; // covered shops
    DataSetModel *ClientDataSet3; // their rows, changes kept until the partner is saved
    DataSetModel *ClientDataSet4;
    DataSetModel *ClientDataSet5;
    QToolButton *SpeedButton3; // contacts 新增
    QToolButton *SpeedButton5; // contacts 删除
    QToolButton *SpeedButton34; // coverage 新增
    QToolButton *SpeedButton35; // coverage 修改
    QToolButton *SpeedButton36; // coverage 删除
    QToolButton *SpeedButton13; // 选择商场
    QToolButton *SpeedButton14; // 删除商场

    void AddContact();
    // Opens the coverage row editor, new (0) or on the current row (1).
    void EditCoverage(int mode);
    void ChooseShops();
    // Asks, then deletes the current row of a list.
    void DeleteRow(ListView *grid);

protected:
    bool checkRecord(int mode) override;
    void recordLoaded(const QVariantMap &record, int mode) override;
    std::optional<KeyReply> callInsert(
        const QStringList &columns, const QStringList &values, const QVariantMap &typed) override;
    std::optional<Reply> callUpdate(const RowUpdateRequest &request, bool rowChanged) override;
    bool detailsChanged() const override;

private:
    void addDetailPages();
    QWidget *detailPage(ListView *grid, const QList<QToolButton *> &buttons, const QString &note);
    std::optional<KeyReply> send(MasterDetailRequest request, bool inserting);
    void loadDetails(int partnerId);
};

// The declaration of the partner editor's boxes.
DictionaryDeclaration providerEditorDeclaration();
