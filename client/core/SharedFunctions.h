#pragma once

#include <QString>

class QAbstractItemView;
class QMenu;
class QWidget;
class TreeView;

// The free functions every client form shares: rights tests and refusal texts, the information box, SQL
// quoting, the main window's tabs, menus under buttons, bill numbers, printing, spell codes and category trees.
// User-interface thread only.

// True for an administrator (a rights group named 系统管理员) or when the operator's rights contain the code.
bool HasRight(const QString &rightsCode);
// True when the operator holds the right; else its refusal, in the words of the rights vocabulary, is shown over
// `owner` (the active window without one). The one test of a right before an action of a form.
bool requireRight(QWidget *owner, const QString &rightsCode);
// True when a restriction right of module 其它 applies: the operator holds it and is no administrator.
bool IsRestricted(const QString &restrictionCode);

// The two other shapes of a refused action's text (a missing right's: requireRight).
QString RestrictionText(const QString &item); // an item of module 其它, e.g. "表格列配置"
QString AdministratorOnlyText();

// Caption "提示", information icon, OK.
void InfoBox(const QString &text);

// The text with every single quote doubled, for a literal inside a where text.
QString QuoteSql(const QString &text);
// A typed text inside a like's pattern (" like '%<text>%'"): quoted, its "%", "_" and "[" written as "[%]", "[_]" and
// "[[]", so that the search finds the text as typed and nothing more.
QString QuoteLike(const QString &text);
// A search's where text, `text` in place of each "%1" of `condition`: as QuoteLike writes it where "%1" stands in a
// like's pattern, else as QuoteSql does.
QString FillSearch(const QString &condition, const QString &text);

// Flag 1 activates, flag 0 removes the main window's tab of the form with this caption (the caption followed by
// six spaces, the navigation page's caption as it is). Nothing happens when there is no such tab.
void SyncMainTab(int activate, const QString &formCaption);

// Pops the menu up under the control's lower-left corner.
void PopupBelow(QWidget *control, QMenu *menu);

// A new bill number of the numbering kind from the server; the empty text when it could not be had.
QString CreateBillNo(int billNumberKind, int reserved = 0);

// Prints, previews or (design flag non-zero) designs the layout of the print code through the bill printing
// library, loaded by name at every call. A missing library is reported with "调用打印文件失败！".
void RunPrint(int designFlag, int billId, const QString &text, int printCode);
// The library's base name, replaceable for tests.
void SetPrintLibraryName(const QString &name);

// The spell code (initials of the readings) of a text; the empty text for an empty text.
QString SpellCode(const QString &text);

// Hands a list's columns and rows to the operator as a spreadsheet file (comma-separated, UTF-8) of his choosing.
void ExportListView(QAbstractItemView *list);

// Loads a category table into the tree, ordered by levelcode and nested by it: each node keeps its row (key,
// name, tablecode, levelcode) and shows its name. Mode 1 puts all nodes under a root "全部" of key 0, as the pickers
// need it; mode 0 shows the categories alone. The current node stays where its key still is; a query that fails
// leaves the tree as it was.
void LoadTreeView(int mode, TreeView *tree, const QString &table, const QString &keyField);
