// The directory table and the depth-first scan that fills it.
#include "core/dir_table.h"

dir_record *dir_table = 0;
uword dir_count = 1;
uword dir_capacity = 1;
bytes64 grand_total = 0;
uword scan_incomplete = 0;
char search_path[search_path_size];
