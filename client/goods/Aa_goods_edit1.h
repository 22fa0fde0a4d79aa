#pragma once

#include "templates/LoggedRecordEditor.h"

class ListView;
class LookupHost;
class QLabel;
class TreeLookupHost;
struct MasterDetailRequest;
class TForm_AA_Tree_Select1;

// 产品资料: one goods item with the stores that keep it (存放仓库) and its commission bands (区间提成设置), read
// from the goods list view and saved in one request with both detail tables. A new goods item gets its code from
// the goods numbering while 系统默认编号 is ticked and the code is empty.
class TForm_AA_Goods_Edit1 : public LoggedRecordEditor
{
    Q_OBJECT

public:
    explicit TForm_AA_Goods_Edit1(QWidget *owner);

    ListView *DBGridEh1; // the stores
    ListView *DBGridEh2; // the commission bands
    QToolButton *SpeedButton3; // 新增 store
    QToolButton *SpeedButton5; // 删除 store
    QToolButton *SpeedButton34; // 新增 band
    QToolButton *SpeedButton35; // 修改 band
    QToolButton *SpeedButton36; // 删除 band

    // The commission mode decides which of amount and rate may be typed.
    void ApplyCommissionMode();
    // Adds the stores ticked in the store list that the grid does not hold yet.
    void addStores(const QList<QVariantMap> &stores);
    void SpeedButton3Click();
    void SpeedButton5Click();
    // The band editor on a new (0) or the current band (1).
    void openBand(int mode);
    void SpeedButton36Click();

protected:
    void recordLoaded(const QVariantMap &record, int mode) override;
    void setLookup(const QString &column, int id, const QString &name) override;
    QString duplicateCondition(const QVariantMap &values) const override;
    std::optional<KeyReply> callInsert(
        const QStringList &columns, const QStringList &values, const QVariantMap &typed) override;
    std::optional<Reply> callUpdate(const RowUpdateRequest &request, bool rowChanged) override;
    bool detailsChanged() const override;
    void showEvent(QShowEvent *event) override;

private:
    void addLookups();
    QWidget *storePage();
    QWidget *bandPage();
    void loadDetails(int goodsId);
    std::optional<KeyReply> send(const MasterDetailRequest &request);

    TForm_AA_Tree_Select1 *m_typeTree;
    TreeLookupHost *m_typeHost = nullptr;
    LookupHost *m_lookups = nullptr;
    QHash<QString, int> m_lookupTargets; // by column
};

// The declaration of the goods editor's boxes.
DictionaryDeclaration goodsEditorDeclaration();
