# board
W 1
w 250059 microns
