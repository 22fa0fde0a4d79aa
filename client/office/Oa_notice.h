#pragma once

#include <QWidget>

class ListView;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TreeView;

// "内部消息": the operator's own copies of the notices, by folder (收件箱 and 发件箱, each with 今天, 昨天 and 本月),
// the current copy's content, marking a received copy read by a click in 已读, new notices, replies and deleting
// the operator's own copies. Opens on the copies received today.
class TForm_OA_Notice : public QWidget
{
    Q_OBJECT

public:
    explicit TForm_OA_Notice(QWidget *owner = nullptr);

    QLineEdit *Edit1; // the quick search
    QPushButton *BtnQuery; // 查询
    QPushButton *BtnNew; // 新增
    QPushButton *BtnReply; // 回复
    QPushButton *BtnDelete; // 删除
    QPushButton *BtnExit; // 退出
    TreeView *TreeView1; // the folders
    ListView *DBGridEh1;
    QPlainTextEdit *Memo1; // 消息内容
    QString WhereText;

    // The where text of folder `index` (0 to 7, in the tree's order) for the operator.
    static QString folderWhere(int index);
    void LoadNotices();
    // The quick search within the selected folder (the operator's own copies).
    void Search();
    // Marks the received, unread copy at a source row read; nothing for any other row.
    void MarkRead(int sourceRow);
    void NewNotice();
    void Reply();
    void DeleteCurrent();
    // Deletes every copy the list shows, by their keys.
    void DeleteAll();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildFolders();
    void showContent();
    int selectedFolder() const;
    QString deleteNotices(const QString &condition);

    bool m_started = false;
};
