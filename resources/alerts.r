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
