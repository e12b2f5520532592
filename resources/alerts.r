# Alerts and their item lists.

# Save changes before closing (caution alert): 1 save, 2 discard, 3 cancel.
resource 'ALRT' 306 "Save changes" purgeable
  rect 80 100 200 460   # top left bottom right
  i16 306               # item list
  u16 0x5555            # stages: OK default, sound 1, shown at every stage
end

resource 'DITL' 306 "Save changes" purgeable
  i16 3                 # item count - 1
  u32 0
  rect 88 270 108 348
  u8 4                  # button
  pstring "Save"
  align 2
  u32 0
  rect 88 20 108 120
  u8 4
  pstring "Don't Save"
  align 2
  u32 0
  rect 88 180 108 258
  u8 4
  pstring "Cancel"
  align 2
  u32 0
  rect 10 70 74 348
  u8 136                # static text, disabled
  pstring "^0"
  align 2
end

# The data-edit dialog follows the main list to another row while a typed bar is not yet
# recorded (caution alert): 1 record it, 2 discard it.
resource 'ALRT' 320 "Record typed bar" purgeable
  rect 80 100 190 460
  i16 320
  u16 0x5555
end

resource 'DITL' 320 "Record typed bar" purgeable
  i16 2
  u32 0
  rect 78 270 98 348
  u8 4
  pstring "Record"
  align 2
  u32 0
  rect 78 170 98 258
  u8 4
  pstring "Discard"
  align 2
  u32 0
  rect 10 70 66 348
  u8 136
  pstring "Record the bar typed for ^0 before showing another security?"
  align 2
end
