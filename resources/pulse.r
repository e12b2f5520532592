# Market pulse: the page table's defaults, the page set-up dialog with one item list per
# kind of page group, the group menus, and the line shown under a server message.

# 100 i16 entries, entry 0 unused: a page number, negative when switched off, 0 for none.
resource 'GNRL' 2000 "Market pulse pages"
  i16 0
  i16 -102
  i16 -103
  i16 104
  i16 105
  i16 -110
  i16 -111
  i16 -119
  i16 -120
  i16 -107
  i16 -108
  i16 -101
  i16 106
  i16 -112
  i16 -113
  i16 -114
  i16 -115
  i16 -116
  i16 -117
  i16 -118
  i16 0
  i16 -202
  i16 -203
  i16 204
  i16 205
  i16 -210
  i16 -211
  i16 -219
  i16 -220
  i16 -207
  i16 -208
  i16 -201
  i16 206
  i16 -212
  i16 -213
  i16 -214
  i16 -215
  i16 -216
  i16 -217
  i16 -218
  i16 100
  i16 -302
  i16 -303
  i16 304
  i16 305
  i16 -310
  i16 -311
  i16 -319
  i16 -320
  i16 -307
  i16 -308
  i16 -301
  i16 306
  i16 -312
  i16 -313
  i16 -314
  i16 -315
  i16 -316
  i16 -317
  i16 -318
  i16 200
  i16 401
  i16 402
  i16 403
  i16 404
  i16 405
  i16 501
  i16 502
  i16 503
  i16 504
  i16 505
  i16 601
  i16 602
  i16 603
  i16 -604
  i16 -610
  i16 -611
  i16 650
  i16 -710
  i16 -720
  i16 -730
  i16 -740
  i16 -750
  i16 0
  i16 0
  i16 0
  i16 0
  i16 0
  i16 0
  i16 0
  i16 0
  i16 801
  i16 802
  i16 901
  i16 903
  i16 0
  i16 0
  i16 0
  i16 0
  i16 0
end

# The Live menu's Market Pulse submenu: item n fetches page group n.
resource 'MENU' 138 "Market Pulse"
  i16 138
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000007F
  pstring "Market Pulse"
  pstring "Group 1"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Group 2"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Group 3"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Group 4"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Group 5"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Group 6"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

# The page group pop-up of dialog 602.
resource 'MENU' 598 "Page group"
  i16 598
  i16 0
  i16 0
  i16 0
  i16 0
  u32 0x0000007F
  pstring "Group"
  pstring "Group 1"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Group 2"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Group 3"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Group 4"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Group 5"
    u8 0
    u8 0
    u8 0
    u8 0
  pstring "Group 6"
    u8 0
    u8 0
    u8 0
    u8 0
  u8 0
end

resource 'CNTL' 598 "Page group"
  rect 40 20 60 220
  i16 1
  u8 1
  u8 0
  i16 0
  i16 598
  i16 1008
  i32 0
  pstring "Group:"
end

resource 'DLOG' 602 "Market pulse pages" purgeable
  rect 60 80 390 520
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 602
  pstring "Market Pulse Pages"
  align 2
end

# 1 OK, 2 Cancel, 5 the group pop-up; a group's check boxes are added from item 6 on.
resource 'DITL' 602 "Market pulse pages" purgeable
  i16 4
  u32 0
  rect 290 350 310 420
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 290 260 310 330
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 12 20 32 420
  u8 136
  pstring "Pages switched on are fetched in order, one after another."
  align 2
  u32 0
  rect 262 20 280 420
  u8 136
  pstring "Each group fetches all its pages but the last one."
  align 2
  u32 0
  rect 40 20 60 220
  u8 7
  u8 2
  i16 598
end

# The check boxes of groups 1 to 3, one per table entry; their titles name the pages.
resource 'DITL' 603 "Pulse pages, groups 1 to 3" purgeable
  i16 19
  u32 0
  rect 70 30 86 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 88 30 104 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 106 30 122 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 124 30 140 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 142 30 158 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 160 30 176 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 178 30 194 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 196 30 212 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 214 30 230 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 232 30 248 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 70 230 86 410
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 88 230 104 410
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 106 230 122 410
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 124 230 140 410
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 142 230 158 410
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 160 230 176 410
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 178 230 194 410
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 196 230 212 410
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 214 230 230 410
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 232 230 248 410
  u8 5
  pstring "Page"
  align 2
end

# The check boxes of group 4, one per table entry; their titles name the pages.
resource 'DITL' 604 "Pulse pages, group 4" purgeable
  i16 10
  u32 0
  rect 70 30 86 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 88 30 104 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 106 30 122 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 124 30 140 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 142 30 158 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 160 30 176 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 178 30 194 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 196 30 212 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 214 30 230 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 232 30 248 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 70 230 86 410
  u8 5
  pstring "Page"
  align 2
end

# The check boxes of group 5, one per table entry; their titles name the pages.
resource 'DITL' 605 "Pulse pages, group 5" purgeable
  i16 12
  u32 0
  rect 70 30 86 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 88 30 104 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 106 30 122 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 124 30 140 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 142 30 158 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 160 30 176 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 178 30 194 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 196 30 212 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 214 30 230 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 232 30 248 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 70 230 86 410
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 88 230 104 410
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 106 230 122 410
  u8 5
  pstring "Page"
  align 2
end

# The check boxes of group 6, one per table entry; their titles name the pages.
resource 'DITL' 606 "Pulse pages, group 6" purgeable
  i16 4
  u32 0
  rect 70 30 86 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 88 30 104 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 106 30 122 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 124 30 140 210
  u8 5
  pstring "Page"
  align 2
  u32 0
  rect 142 30 158 210
  u8 5
  pstring "Page"
  align 2
end

# Under a server message: whom the user asks about it.
resource 'STR#' 161 "Server message"
  string "Questions about this message go to your market-data service's help desk."
end
