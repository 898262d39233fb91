# VIDEO.COM: puts the screen into the state a DOS program is then run in, for
# the DOSBox tests and the capacity measure.
#
#   VIDEO letter
#
#   a  80 x 25 (mode 3)            e  132 x 25 (S3 mode 55h)
#   b  80 x 43 (350 lines, 8 x 8)  f  132 x 43 (S3 mode 54h)
#   c  80 x 50 (400 lines, 8 x 8)  g  monochrome 80 x 25 (mode 7)
#   d  40 x 25 (mode 1)            p  80 x 25 with display page 1 shown
#
# Ends with status 0 when the BIOS reports the columns and rows asked for,
# else 1; an unknown letter ends with 2.
        .code16
        .text
        .globl _start
_start:
        movw $0x81, %si
1:      lodsb
        cmpb $0x20, %al
        je 1b
        orb $0x20, %al
        movw $modes, %si
2:      cmpb $0, (%si)
        je unknown
        cmpb (%si), %al
        je 3f
        addw $mode_size, %si
        jmp 2b

3:      movw %si, chosen
        cmpb $'b', %al
        jne 4f
        movw $0x1201, %ax       # 350 scan lines, taken at the next mode set
        movb $0x30, %bl
        int $0x10
4:      movw chosen, %si
        xorb %ah, %ah
        movb 1(%si), %al
        int $0x10
        movw chosen, %si
        testb $1, 2(%si)        # 8 x 8 font
        jz 7f
        movw $0x1112, %ax
        xorb %bl, %bl
        int $0x10
7:      movw chosen, %si
        testb $2, 2(%si)        # page 1 shown
        jz 6f
        movw $0x0501, %ax
        int $0x10

6:      pushw %ds
        movw $0x0040, %ax
        movw %ax, %ds
        movb 0x4A, %cl          # columns
        movb 0x84, %ch          # last row
        popw %ds
        incb %ch
        pushw %cx
        movb $0x12, %ah         # adapters before the EGA keep 25 rows
        movb $0x10, %bl
        int $0x10
        popw %cx
        cmpb $0x10, %bl
        jne 8f
        movb $25, %ch
8:      movw chosen, %si
        xorb %al, %al
        cmpw 3(%si), %cx
        je 9f
        incb %al
9:      movb $0x4C, %ah
        int $0x21

unknown:
        movw $0x4C02, %ax
        int $0x21

        .set mode_size, 5
# letter, BIOS mode, flags (1: 8 x 8 font, 2: page 1), columns, rows
modes:
        .byte 'a', 0x03, 0, 80, 25
        .byte 'b', 0x03, 1, 80, 43
        .byte 'c', 0x03, 1, 80, 50
        .byte 'd', 0x01, 0, 40, 25
        .byte 'e', 0x55, 0, 132, 25
        .byte 'f', 0x54, 0, 132, 43
        .byte 'g', 0x07, 0, 80, 25
        .byte 'p', 0x03, 2, 80, 25
        .byte 0

chosen: .word 0
