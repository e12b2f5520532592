# Dialogs and alerts of the program, with their item lists.

# Status alert while a live session runs: the text as ^0, a second line as ^1 (a server
# message's); it answers itself after a minute.
resource 'ALRT' 300 "Status" purgeable
  rect 90 110 210 470
  i16 300
  u16 0x4444
end

resource 'DITL' 300 "Status" purgeable
  i16 1
  u32 0
  rect 86 270 106 340
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 10 74 76 340
  u8 136
  pstring "^0\r^1"
  align 2
end

# Replace question: ^0 and ^1 the two texts; 1 replaces, 2 keeps.
resource 'ALRT' 301 "Replace" purgeable
  rect 90 110 210 470
  i16 301
  u16 0x4444
end

resource 'DITL' 301 "Replace" purgeable
  i16 2
  u32 0
  rect 86 250 106 340
  u8 4
  pstring "Replace"
  align 2
  u32 0
  rect 86 150 106 240
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 10 74 76 340
  u8 136
  pstring "^0^1"
  align 2
end

# Delete question of the sector dialog: 2 deletes.
resource 'ALRT' 303 "Delete" purgeable
  rect 90 110 210 470
  i16 303
  u16 0x4444
end

resource 'DITL' 303 "Delete" purgeable
  i16 2
  u32 0
  rect 86 150 106 240
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 86 250 106 340
  u8 4
  pstring "Delete"
  align 2
  u32 0
  rect 10 74 76 340
  u8 136
  pstring "Delete the data file of this security as well?"
  align 2
end

# Full list message: ^0 the message.
resource 'ALRT' 307 "List full" purgeable
  rect 90 110 190 470
  i16 307
  u16 0x4444
end

resource 'DITL' 307 "List full" purgeable
  i16 1
  u32 0
  rect 66 270 86 340
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 10 74 56 340
  u8 136
  pstring "^0"
  align 2
end

# Data file in another folder while saving a list: 1 copy, 2 move, 3 leave out.
resource 'ALRT' 309 "Other folder" purgeable
  rect 90 90 220 510
  i16 309
  u16 0x4444
end

resource 'DITL' 309 "Other folder" purgeable
  i16 3
  u32 0
  rect 96 320 116 400
  u8 4
  pstring "Copy"
  align 2
  u32 0
  rect 96 230 116 310
  u8 4
  pstring "Move"
  align 2
  u32 0
  rect 96 20 116 110
  u8 4
  pstring "Leave Out"
  align 2
  u32 0
  rect 10 74 86 400
  u8 136
  pstring "Some securities of this list have their data files in another folder. Copy the files into the list's folder, move them there, or leave those securities out of the list?"
  align 2
end

# List membership: 8 the list's securities, 9 the folder's others, 10 the list's name.
resource 'DLOG' 298 "List membership" purgeable
  rect 60 60 390 580
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 298
  pstring "Edit List"
  align 2
end

resource 'DITL' 298 "List membership" purgeable
  i16 10
  u32 0
  rect 298 420 318 500
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 298 330 318 410
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 34 20 50 240
  u8 136
  pstring "Securities in this list"
  align 2
  u32 0
  rect 262 20 282 110
  u8 4
  pstring "Insert"
  align 2
  u32 0
  rect 262 120 282 210
  u8 4
  pstring "Remove"
  align 2
  u32 0
  rect 262 380 282 470
  u8 4
  pstring "Add All"
  align 2
  u32 0
  rect 262 280 282 370
  u8 4
  pstring "Add"
  align 2
  u32 0
  rect 54 20 252 240
  u8 0
  u8 0
  u32 0
  rect 54 280 252 500
  u8 0
  u8 0
  u32 0
  rect 10 20 28 500
  u8 136
  pstring "List"
  align 2
  u32 0
  rect 34 280 50 500
  u8 136
  pstring "Other securities in the folder"
  align 2
end

# Find: 1 starts the search, 3 the text sought. The window title follows the form.
resource 'DLOG' 220 "Find" purgeable
  rect 80 120 176 440
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 220
  pstring "Find"
  align 2
end

resource 'DITL' 220 "Find" purgeable
  i16 2
  u32 0
  rect 62 226 82 306
  u8 4
  pstring "Find"
  align 2
  u32 0
  rect 14 14 30 120
  u8 136
  pstring "Symbol or name:"
  align 2
  u32 0
  rect 36 16 52 304
  u8 16
  pstring ""
  align 2
end
