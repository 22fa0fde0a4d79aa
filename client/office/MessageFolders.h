#pragma once

class TreeView;

// The folders of a message list: 收件箱 and 发件箱, each with 今天, 昨天 and 本月, fully open. A folder's key is its
// index in this order + 1 (1 收件箱, 2–4 its periods, 5 发件箱, 6–8).
void showMessageFolders(TreeView *tree);
// The index (0 to 7) of the chosen folder, -1 for none.
int chosenMessageFolder(const TreeView *tree);
