; Quodlin free firmware: the RAM it keeps, $4200-$43FF, just above the text screen.
; This block is RAM on every machine type (4K, 16K, 24K and the disk types), so the firmware
; works the same everywhere. Programs run by the monitor should stay out of it; $4400 up to
; the top of RAM is theirs (the loader refuses tape blocks that would land in here).
;
;   $4200-$4214  interrupt jump table: seven JMPs that the ROM vectors at $FFF0-$FFFC point
;                to, filled at reset. A program hooks an interrupt by changing the address
;                of its JMP (and ends its handler by jumping to the old one, or by RTI).
;   $4220-$427F  monitor and console variables
;   $4282        keyboard work byte: the code (row * 8 + column) of the last key returned
;                by the keyboard routine. The emulator's typing feeder writes here too.
;   $4290-$42F1  input line and output line buffers
;   $4300-$43FF  the monitor's stack (S = $43FF after reset)

        dummy
        * = $4200
VECSCI  ds 3            ; $4200 JMP for the serial interface interrupt ($FFF0)
VECTOF  ds 3            ; $4203 JMP for the timer overflow interrupt ($FFF2)
VECOCF  ds 3            ; $4206 JMP for the output compare interrupt ($FFF4)
VECICF  ds 3            ; $4209 JMP for the input capture interrupt ($FFF6)
VECIRQ  ds 3            ; $420C JMP for IRQ, the machine's periodic interrupt ($FFF8)
VECSWI  ds 3            ; $420F JMP for SWI ($FFFA); the monitor's break-point return
VECNMI  ds 3            ; $4212 JMP for NMI ($FFFC)
VECEND  = *

        * = $4220
CURPOS  ds 2            ; screen address of the cursor, $4000-$41FF
CURON   ds 1            ; 0: no cursor; else it is shown (CURTICK blinks it)
BLINK   ds 1            ; counter overflows left before the cursor's next blink
LAYOUT  ds 1            ; 0: MC-10 key legends and English texts; 1: Alice legends, French
RAMTOP  ds 2            ; highest RAM address, found at reset
KBNOW   ds 8            ; keys down at this scan, one byte a column, bit = row
KBOLD   ds 8            ; keys down at the previous scan (must follow KBNOW)
KFOUND  ds 1            ; the character the scan found, 0 for none
BUFPTR  ds 2            ; parse position in INBUF
NUM     ds 2            ; the number GETHEX read
NDIG    ds 1            ; how many digits it had
DUMPAD  ds 2            ; where the next D without an address starts
EXECAD  ds 2            ; where G without an address runs
HAVEEX  ds 1            ; EXECAD is set
ARG1    ds 2            ; command arguments
ARG2    ds 2
ARG3    ds 2
TCOUNT  ds 2            ; bytes or lines left, bytes counted
BLKTYP  ds 1            ; type of the tape block being read
BLKLEN  ds 1            ; its length
CKSUM   ds 1            ; running checksum of the block being read or written
NOBYTE  ds 1            ; 0 once the tape gave a byte in this command
KEEP    ds 1            ; RDBODY stores the bytes it reads
INFILE  ds 1            ; the tape list has a file open
FILERR  ds 1            ; a block of that file was unreadable
WANTANY ds 1            ; L was given no name: any machine-code file will do
LBPOS   ds 2            ; next free byte of LINBUF
REGCC   ds 1            ; the registers a program left when it stopped with SWI
REGB    ds 1
REGA    ds 1
REGX    ds 2
REGPC   ds 2
TMP     ds 2            ; scratch word
NAMBUF  ds 16           ; the name block last read from tape
WANTNM  ds 8            ; the name given to L or S, space padded
VAREND  = *

        * = $4282
KEYWRK  ds 1            ; keyboard work byte (see above)

        * = $4290
INBUF   ds MAXIN+1      ; the line typed, upper case, ended by 0
        * = $42D0
LINBUF  ds LINMAX+2     ; a line being formatted for the screen or the printer, ended by 0
BUFEND  = *

        code

        if VECEND != $4215
        fail "the interrupt jump table moved"
        endc
        if VAREND > KEYWRK
        fail "the variables run into the keyboard work byte"
        endc
        if INBUF+MAXIN+1 > LINBUF
        fail "the input line runs into the output line"
        endc
        if WANTNM != NAMBUF+16
        fail "L compares NAMBUF with WANTNM at 16,X"
        endc
        if BUFEND > STACKLO
        fail "the buffers run into the stack"
        endc
