#pragma once

class QTableView;

// Lets the user change the height of a grid's rows by dragging the line under
// a row, for grids that show no row header to drag.
void AllowRowSizing(QTableView& grid);
