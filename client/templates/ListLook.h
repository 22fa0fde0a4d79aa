#pragma once

class ListView;
class RowLayout;

// How the template lists look and sort, shared by all of them.

// Every second row light blue, the selected row aqua; with `ticksToo`, ticked rows aqua as well.
void paintTemplateRows(ListView *list, bool ticksToo = false);
// A header click: flips the one direction flag of the list (1 at first) and sorts the column. With the flag at 0
// text columns run Z to A and number columns from small to large, so the first click on a text column sorts Z to A.
void sortTemplateColumn(ListView *list, const RowLayout &layout, int column, int &direction);
