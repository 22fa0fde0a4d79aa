#pragma once

#include <QDialog>

#include <functional>

class ListView;
class QLineEdit;
class QPushButton;
class QToolButton;

// 编辑共享文档: uploads a new document (EditMode 0) or changes the texts of the list's current one (1); the file of
// a document is never replaced. The saved row is written into the list.
class TForm_OA_Sharedoc_Edit1 : public QDialog
{
    Q_OBJECT

public:
    TForm_OA_Sharedoc_Edit1(ListView *documents, QWidget *owner);

    QLineEdit *Edit1; // 共享名称
    QToolButton *SpeedButton1; // 选择共享文档>>
    QLineEdit *Edit3; // the chosen file's path
    QToolButton *SpeedButton2; // 选择共享对象>>
    QLineEdit *Edit2; // 共享对象
    QLineEdit *Edit4; // 备注
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 取消
    int EditMode = 0;
    int RecordId = 0;
    QString DocFileName;
    QString DocFileType;
    QString DocFileSize;
    // The file-open dialog: the chosen path, empty when none was chosen (a test replaces it).
    std::function<QString(QWidget *owner)> ChooseFile;

    void SpeedButton1Click();
    void SpeedButton2Click();
    // Saves and closes; false (the reason shown) leaves the editor open.
    bool SaveDocument();
    // Takes a file as the dialog chose it: its name, type and size.
    void takeFile(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool checkBoxes();
    void writeList(const QString &now);

    ListView *m_documents;
    QString m_chosenPath; // the path the dialog gave; a typed path names no chosen file
};
