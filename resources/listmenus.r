# The List menu's small number dialogs: the seconds between timed steps through the list
# (212) and the count of entries Remove Multiple takes from the current one on (538).
# Items 1 OK and 2 Cancel, 3 and 4 texts, 5 the number.

resource 'DLOG' 212 "Step interval" purgeable
  rect 90 140 210 460
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 212
  pstring "Step Through the List"
  align 2
end

resource 'DITL' 212 "Step interval" purgeable
  i16 4
  u32 0
  rect 86 228 106 306
  u8 4
  pstring "OK"
  align 2
  u32 0
  rect 86 136 106 214
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 12 14 44 306
  u8 136
  pstring "Make each security of the list current in turn, once through the list."
  align 2
  u32 0
  rect 54 14 70 172
  u8 136
  pstring "Seconds between steps:"
  align 2
  u32 0
  rect 54 178 70 234
  u8 16
  pstring ""
  align 2
end

resource 'DLOG' 538 "Remove multiple" purgeable
  rect 90 140 210 460
  i16 5
  u8 0
  u8 0
  u8 0
  u8 0
  u32 0
  i16 538
  pstring "Remove Multiple"
  align 2
end

resource 'DITL' 538 "Remove multiple" purgeable
  i16 4
  u32 0
  rect 86 228 106 306
  u8 4
  pstring "Remove"
  align 2
  u32 0
  rect 86 136 106 214
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 12 14 44 306
  u8 136
  pstring "Remove securities from the list, starting with the current one."
  align 2
  u32 0
  rect 54 14 70 172
  u8 136
  pstring "Number to remove:"
  align 2
  u32 0
  rect 54 178 70 234
  u8 16
  pstring ""
  align 2
end
