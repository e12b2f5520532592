# Factory settings blocks copied into new preferences files.

# Element colour sets: 99 palette entries each, one per chart element. The colour
# preferences own the real values; until they land every element draws in entry 0
# (black) on the colour screen as on the black-and-white one.
resource 'GNRL' 2021 "Element colours"
  fill 198
end

resource 'GNRL' 2022 "Element colours, black and white"
  fill 198
end
