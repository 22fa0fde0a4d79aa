#pragma once

#include <QWidget>

#include <functional>

class ListView;
class QLineEdit;
class QToolButton;

// 共享文档: every shared document of the account set, searched by one text over its names, targets, remark and
// uploader. 下载 fetches a document into the client's Tmp folder and opens it; 新增 uploads a file, 修改 and
// 删除 serve the uploader's own documents only. The server checks the same again.
class TForm_OA_Sharedoc : public QWidget
{
    Q_OBJECT

public:
    explicit TForm_OA_Sharedoc(QWidget *owner = nullptr);

    QLineEdit *Edit1; // the search text
    QToolButton *SpeedButton1; // 查询
    QToolButton *SpBtDownload;
    QToolButton *SpBtAdd;
    QToolButton *SpBtEdit;
    QToolButton *SpBtDelete;
    QToolButton *SpBtClose;
    ListView *DBGridEh1;
    QString WhereText; // the where text of the list, "" for every document
    // Opens a downloaded file with the program the desktop gives its type (a test replaces it).
    std::function<void(const QString &path)> OpenFile;

    // Reads the documents of WhereText, newest first; a failed read leaves the list as it was.
    void LoadDocuments();
    void SearchClick();
    void DownloadClick();
    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();
    // Where a download of the file name lands: the base name alone, in the client's Tmp folder.
    static QString downloadPath(const QString &fileName);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The current row, refusing another uploader's document with its text; -1 for none or refused.
    int ownRow(const QString &refusal);
    void openEditor(int mode);
    void openDownloaded(const QString &path);
};
